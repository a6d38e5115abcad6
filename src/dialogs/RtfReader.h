#pragma once
// A small reader for the rich text the manual is written in: the subset a word processor writes for plain
// formatted text (font table, fonts, sizes, bold, italic, underline, paragraphs, indents, tabs, line breaks,
// Windows-1252 and Unicode characters, bullets). Whatever else a document holds is skipped. Parsing needs
// no Qt; LoadRichText hands the result to a Qt text document.

#include <string>
#include <string_view>
#include <vector>

class QTextDocument;
class QByteArray;

namespace vw::rtf {

struct CharFormat {
    std::string fontFamily; // empty: the viewer's default font
    int halfPoints = 24;    // RTF sizes are in half-points; 24 is the format's 12-point default
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const CharFormat&) const = default;
};

// Text in UTF-8; '\n' is a line break inside the paragraph, '\t' a tab.
struct Run {
    CharFormat format;
    std::string text;
};

enum class Alignment { Left, Centre, Right, Justify };

// Distances in twips (1/1440 inch), as RTF gives them.
struct ParagraphFormat {
    int leftIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    Alignment alignment = Alignment::Left;
    bool operator==(const ParagraphFormat&) const = default;
};

struct Paragraph {
    ParagraphFormat format;
    CharFormat markFormat; // the format at the paragraph mark: sets the height of an empty paragraph
    std::vector<Run> runs;
    std::string Text() const;
};

struct Document {
    std::vector<Paragraph> paragraphs;
};

// True when the data starts as an RTF document does ("{\rtf").
bool LooksLikeRtf(std::string_view data);
// Never fails: damaged input gives whatever text could be read from it.
Document ParseRtf(std::string_view data);
// Windows-1252 bytes to UTF-8; control characters other than tab and line ends are dropped.
std::string Windows1252ToUtf8(std::string_view bytes);

// Replaces the document's contents: RTF is shown formatted, anything else as plain text.
void LoadRichText(QTextDocument& document, const QByteArray& contents);

} // namespace vw::rtf
