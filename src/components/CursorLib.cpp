/*
 * Keeps a process-wide table from cursor numbers to QCursor, filled from a fixed list of named
 * images under the resource folder ":/cursors". RegisterNamedCursors walks the rows through a
 * loader that can be swapped out. It stores each cursor it gets and erases the number of any row
 * that yields none. Lookups of absent numbers give the arrow cursor. Resource registration runs
 * once, on the first image search.
 */
#include "components/CursorLib.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QString>

#include <map>

// The images live in a static library; nothing else refers to their resource data, so the linker keeps it only
// when it is registered by name. The macro must stand outside any namespace.
static void RegisterCursorResources() {
    Q_INIT_RESOURCE(info);
}

namespace vw {

namespace {

constexpr const char* kCursorFolder = ":/cursors";

// A function-local static, so the table exists on first use whatever the order of static
// initialisation.
std::map<int, QCursor>& CursorTable() {
    static std::map<int, QCursor> table;
    return table;
}

QString FindCursorImage(const QString& name) {
    // This static initialiser runs RegisterCursorResources once, before the first folder listing,
    // so the resource folder is present when it is read.
    static const bool registered = (RegisterCursorResources(), true);
    static_cast<void>(registered);
    const QDir folder(kCursorFolder);
    for (const QString& entry : folder.entryList(QDir::Files)) {
        // Compares the complete base name without regard to case, so "Hand.png" matches "hand".
        // The first match in listing order wins.
        if (QFileInfo(entry).completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

} // namespace

const std::vector<NamedCursor>& NamedCursorRows() {
    // The tools that drew the images put each tip at the hot spot given here.
    static const std::vector<NamedCursor> rows = {
        {1, "hand", 10, 1},      {2, "draw", 2, 29},      {3, "pen", 2, 29},       {4, "brush", 2, 29},
        {5, "crayon", 2, 29},    {6, "marker", 2, 29},    {7, "eraser", 6, 26},    {8, "fill", 3, 26},
        {9, "spray", 2, 4},      {10, "roller", 16, 30},  {11, "pick", 2, 29},     {12, "magnify", 12, 12},
        {13, "zoomin", 12, 12},  {14, "zoomout", 12, 12}, {15, "grab", 16, 16},    {16, "move", 16, 16},
        {17, "pickup", 1, 1},    {18, "drop", 1, 1},      {19, "multidrop", 1, 1}, {20, "edit", 1, 1},
        {21, "noedit", 1, 1},    {22, "props", 1, 1},     {23, "delete", 1, 1},    {24, "line", 8, 8},
        {25, "fills", 8, 8},     {26, "filldl", 8, 8},    {27, "filldr", 8, 8},    {28, "fillcd", 8, 8},
        {29, "fillc", 8, 8},     {30, "fillh", 8, 8},     {31, "fillv", 8, 8},     {32, "circle", 8, 8},
        {33, "square", 8, 8},    {34, "rndrect", 8, 8},   {35, "line2", 8, 8},     {36, "nofill", 8, 8},
        {37, "noreplace", 1, 1}, {39, "replace", 1, 1},   {38, "nopick", 2, 29},   {40, "moveu", 16, 2},
        {41, "moveur", 26, 6},   {42, "mover", 30, 16},   {43, "movedr", 26, 26},  {44, "moved", 16, 30},
        {45, "movedl", 6, 26},   {46, "movel", 2, 16},    {47, "moveul", 6, 6}};
    return rows;
}

std::optional<QCursor> LoadNamedCursor(const NamedCursor& row) {
    const QString path = FindCursorImage(QString::fromLatin1(row.name));
    if (path.isEmpty())
        return std::nullopt;
    const QPixmap image(path);
    // An image that fails to decode counts as no cursor, so registration then erases the number.
    if (image.isNull())
        return std::nullopt;
    return QCursor(image, row.hotX, row.hotY);
}

void RegisterNamedCursors(const CursorLoader& load) {
    for (const NamedCursor& row : NamedCursorRows())
        SetCursorEntry(row.number, load(row));
}

QCursor CursorByNumber(int number) {
    const auto& table = CursorTable();
    const auto entry = table.find(number);
    // Numbers without an entry, and so any number of 0 or below, give the arrow cursor.
    return entry != table.end() ? entry->second : QCursor(Qt::ArrowCursor);
}

bool HasCursor(int number) {
    return CursorTable().contains(number);
}

std::size_t CursorCount() {
    return CursorTable().size();
}

void SetCursorEntry(int number, const std::optional<QCursor>& cursor) {
    // Numbers of 0 or below are ignored for both storing and erasing.
    if (number <= 0)
        return;
    if (cursor.has_value())
        CursorTable().insert_or_assign(number, *cursor);
    else
        CursorTable().erase(number);
}

} // namespace vw
