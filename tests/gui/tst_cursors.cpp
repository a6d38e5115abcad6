// The named cursor set: 47 cursors under their numbers and names, registered in the agreed order, and a
// missing image leaving its number to the default cursor.

#include <QPixmap>
#include <QtTest>

#include <optional>
#include <string>
#include <vector>

#include "components/CursorLib.h"

using namespace vw;

// Checks the named cursor table and the global cursor set built from it. NamedCursorRows gives
// each row's number, name and hot spot; RegisterNamedCursors walks the rows in registration order
// and stores whatever cursor the loader returns for each; HasCursor, CursorByNumber and
// CursorCount read the stored set back. Two tests pass their own loader: one records the order of
// the walk, the other withholds one image. The set is global, so each test that reads it registers
// the cursors again first.
class TestCursors : public QObject {
    Q_OBJECT
private slots:
    void rowsHaveTheNumbersAndNames();
    void registrationPutsReplaceBeforeNopick();
    void everyCursorIsRegisteredFromItsImage();
    void missingImageFallsBackToTheDefaultCursor();
    void lookupIgnoresCaseAndUnknownNamesGiveNothing();
};

void TestCursors::rowsHaveTheNumbersAndNames() {
    // Indexed by number minus one, so "hand" is number 1 and "moveul" is number 47.
    const std::vector<std::string> namesByNumber{
        "hand",   "draw",    "pen",    "brush",   "crayon", "marker", "eraser",    "fill",   "spray",     "roller",
        "pick",   "magnify", "zoomin", "zoomout", "grab",   "move",   "pickup",    "drop",   "multidrop", "edit",
        "noedit", "props",   "delete", "line",    "fills",  "filldl", "filldr",    "fillcd", "fillc",     "fillh",
        "fillv",  "circle",  "square", "rndrect", "line2",  "nofill", "noreplace", "nopick", "replace",   "moveu",
        "moveur", "mover",   "movedr", "moved",   "movedl", "movel",  "moveul"};
    const auto& rows = NamedCursorRows();
    QCOMPARE(rows.size(), std::size_t{47});
    // One slot per number, filled as rows are read; a second row with the same number finds its
    // slot already filled and fails.
    std::vector<std::string> found(47);
    for (const NamedCursor& row : rows) {
        QVERIFY(row.number >= 1 && row.number <= 47);
        QVERIFY2(found[row.number - 1].empty(), "each number once");
        found[row.number - 1] = row.name;
        // The hot spot must fall inside the 32 by 32 image that the registration test checks.
        QVERIFY(row.hotX >= 0 && row.hotX < 32 && row.hotY >= 0 && row.hotY < 32);
    }
    QCOMPARE(found, namesByNumber);
}

void TestCursors::registrationPutsReplaceBeforeNopick() {
    std::vector<int> order;
    // The loader notes each number and returns a stock cursor, so every row counts as loaded and
    // no image is read.
    RegisterNamedCursors([&order](const NamedCursor& row) -> std::optional<QCursor> {
        order.push_back(row.number);
        return QCursor(Qt::CrossCursor);
    });
    std::vector<int> expected;
    for (int number = 1; number <= 47; ++number)
        expected.push_back(number);
    // Index 37 holds 38 ("nopick") and index 38 holds 39 ("replace"); after the swap the walk must
    // reach "replace" before "nopick".
    std::swap(expected[37], expected[38]); // 37, 39, 38, 40
    QCOMPARE(order, expected);
}

void TestCursors::everyCursorIsRegisteredFromItsImage() {
    // With no argument, each row is loaded from its own image.
    RegisterNamedCursors();
    QCOMPARE(CursorCount(), std::size_t{47});
    for (const NamedCursor& row : NamedCursorRows()) {
        QVERIFY2(HasCursor(row.number), row.name);
        const QCursor cursor = CursorByNumber(row.number);
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
        QCOMPARE(cursor.hotSpot(), QPoint(row.hotX, row.hotY));
    }
    // Numbers outside 1 to 47 have no entry.
    QVERIFY(!HasCursor(0));
    QVERIFY(!HasCursor(48));
}

void TestCursors::missingImageFallsBackToTheDefaultCursor() {
    RegisterNamedCursors();
    QVERIFY(HasCursor(5));
    // Only "crayon" (number 5) gets no cursor; every other row goes through the real loader.
    // Registering again replaces the whole set, so 5 drops out and the count falls to 46.
    RegisterNamedCursors(
        [](const NamedCursor& row) { return std::string(row.name) == "crayon" ? std::nullopt : LoadNamedCursor(row); });
    QVERIFY(!HasCursor(5));
    QCOMPARE(CursorByNumber(5).shape(), Qt::ArrowCursor);
    QCOMPARE(CursorCount(), std::size_t{46});
    QCOMPARE(CursorByNumber(4).shape(), Qt::BitmapCursor);
    // The platform's own numbers are never stored.
    SetCursorEntry(0, QCursor(Qt::CrossCursor));
    SetCursorEntry(-3, QCursor(Qt::CrossCursor));
    QCOMPARE(CursorCount(), std::size_t{46});
}

void TestCursors::lookupIgnoresCaseAndUnknownNamesGiveNothing() {
    // The name matches "hand" even in mixed case, while an unknown name loads nothing.
    QVERIFY(LoadNamedCursor(NamedCursor{1, "HaNd", 0, 0}).has_value());
    QVERIFY(!LoadNamedCursor(NamedCursor{48, "nosuch", 0, 0}).has_value());
}

QTEST_MAIN(TestCursors)
#include "tst_cursors.moc"
