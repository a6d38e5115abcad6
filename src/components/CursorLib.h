#pragma once
// The named cursor set: 47 cursor images compiled into the program, registered at start under fixed numbers
// in the application's cursor table, so that any window could select one by number.

#include <QCursor>

#include <functional>
#include <optional>
#include <vector>

namespace vw {

struct NamedCursor {
    int number;
    const char* name;
    int hotX; // the hot spot, in pixels from the image's top left corner
    int hotY;
};

// The 47 rows in registration order: number order, except that "replace" (39) comes before "nopick" (38).
const std::vector<NamedCursor>& NamedCursorRows();

// Gives the cursor of a row, or none when the program holds no image of that name.
using CursorLoader = std::function<std::optional<QCursor>(const NamedCursor& row)>;

// Loads the row's image from the program's resources; the name compares without regard to case.
std::optional<QCursor> LoadNamedCursor(const NamedCursor& row);

// Stores every row's cursor under its number; a row without a cursor removes its number from the table, so
// that the number falls back to the default cursor. QCursor needs the application object to exist first.
void RegisterNamedCursors(const CursorLoader& load = LoadNamedCursor);

// The application's cursor table. Numbers 0 and below stand for the platform's own cursors and are never
// stored; a number without an entry gives the default cursor.
QCursor CursorByNumber(int number);
bool HasCursor(int number);
std::size_t CursorCount();
void SetCursorEntry(int number, const std::optional<QCursor>& cursor);

} // namespace vw
