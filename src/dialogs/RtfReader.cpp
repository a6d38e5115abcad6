/*
 * Turns RTF bytes into a Document of paragraphs and formatted runs, and loads that Document, or
 * non-RTF text, into a Qt text document. A Parser walks the bytes once, one token per step. Braces
 * push and pop copies of GroupState, and control words change the current group's formatting or
 * destination. Text characters go through EmitCharacter, which sends them to the font-name buffer,
 * to the current paragraph's runs, or nowhere. Unicode escapes, the fallback characters that
 * follow them and surrogate pairs are tracked across tokens in parser fields. LoadRichText then
 * maps each paragraph and run onto Qt block and character formats.
 */
#include "dialogs/RtfReader.h"

#include <QByteArray>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <set>

namespace vw::rtf {

namespace {

// Word processors nest a dozen groups at most; anything deeper is damage, and a cap keeps the group stack
// small whatever the input.
constexpr std::size_t kMaxGroupDepth = 64;
// A longer control word is still read in full but then ignored, so its name can never match a
// known word.
constexpr std::size_t kMaxControlWordLength = 32;
// Digits past the tenth are still consumed but no longer added, so "\fs123456789012" keeps
// 1234567890 and is then clamped to INT_MAX.
constexpr int kMaxParameterDigits = 10;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Groups whose contents are never shown; "\*" marks any other such group.
const std::set<std::string, std::less<>> kSkippedDestinations = {
    "author",   "buptim",    "colortbl", "comment",  "creatim",      "doccomm",           "falt",       "fldinst",
    "footer",   "footerf",   "footerl",  "footerr",  "footnote",     "generator",         "header",     "headerf",
    "headerl",  "headerr",   "info",     "keywords", "latentstyles", "listoverridetable", "listtable",  "object",
    "operator", "pict",      "pn",       "printim",  "revtim",       "rsidtbl",           "stylesheet", "subject",
    "template", "themedata", "title",    "xe",       "xmlnstbl"};

// Control words that stand for a single character. "\line" gives '\n', which stays inside the
// paragraph as a line break rather than ending it.
const std::map<std::string, char32_t, std::less<>> kSymbolWords = {
    {"bullet", 0x2022},    {"emdash", 0x2014},    {"endash", 0x2013}, {"lquote", 0x2018}, {"rquote", 0x2019},
    {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"line", U'\n'},    {"tab", U'\t'}};

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes map to themselves, as the
// Windows conversion maps them.
constexpr std::array<char16_t, 32> kWindows1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80-0x9F are taken as Latin-1, whose values equal their code points; for example
// 0x41 stays 0x41.
char32_t FromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// Encodes one code point as 1 to 4 UTF-8 bytes by its range. For example, 0x2022 gives E2 80 A2:
// 0x2022>>12 is 2, (0x2022>>6)&0x3F is 0, and 0x2022&0x3F is 0x22.
void AppendUtf8(std::string& out, char32_t codePoint) {
    auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Text is shown, FontTable collects font names, and Skipped drops everything. The value is
// inherited by nested groups.
enum class Destination { Text, FontTable, Skipped };

// What a group inherits from its parent and gets back when it closes.
struct GroupState {
    Destination destination = Destination::Text;
    int fontNumber = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    ParagraphFormat paragraph;
    int unicodeSkip = 1;
};

// A name with no digits after it leaves hasParameter false and parameter 0. Toggles such as "\b"
// rely on this to mean "on".
struct ControlWord {
    std::string_view name;
    bool hasParameter = false;
    int parameter = 0;
};

class Parser {
public:
    // m_groups starts with one entry, the outer level, so State() always has a group, even before
    // the first brace.
    explicit Parser(std::string_view data) : m_data(data), m_groups(1) {}

    Document Parse() {
        while (m_position < m_data.size())
            ReadToken();
        // Text after the last "\par" still becomes a paragraph. An empty trailing paragraph is not
        // added.
        if (!m_paragraph.runs.empty())
            EndParagraph();
        return std::move(m_document);
    }

private:
    GroupState& State() { return m_groups.back(); }
    const GroupState& State() const { return m_groups.back(); }

    void ReadToken() {
        const char c = m_data[m_position++];
        if (c == '{')
            OpenGroup();
        else if (c == '}')
            CloseGroup();
        else if (c == '\\')
            ReadControl();
        else if (c == '\t')
            EmitCharacter(U'\t');
        else if (static_cast<unsigned char>(c) >= 0x20)
            EmitCharacter(FromWindows1252(static_cast<unsigned char>(c)));
        // Raw line ends and other control bytes carry no text in RTF.
    }

    void OpenGroup() {
        m_pendingSkip = 0;
        // The outer level plus 64 groups at most are kept. Deeper braces are only counted, so they
        // neither push nor pop, and their formatting changes land on the deepest kept group.
        if (m_groups.size() > kMaxGroupDepth)
            ++m_overflowDepth;
        else
            m_groups.push_back(State());
    }

    void CloseGroup() {
        m_pendingSkip = 0;
        if (m_overflowDepth > 0) {
            --m_overflowDepth;
            return;
        }
        // A font entry closed without its ';' still gets its name recorded.
        if (State().destination == Destination::FontTable)
            FinishFontName();
        if (m_groups.size() > 1) // a stray closing brace at the outer level is ignored
            m_groups.pop_back();
    }

    void ReadControl() {
        // A backslash as the last byte is dropped.
        if (m_position >= m_data.size())
            return;
        const char c = m_data[m_position];
        if (IsLetter(c)) {
            const ControlWord word = ReadControlWord();
            if (!ConsumeSkippedCharacter())
                ApplyControlWord(word);
        } else {
            ++m_position;
            ApplyControlSymbol(c);
        }
    }

    ControlWord ReadControlWord() {
        ControlWord word;
        const std::size_t start = m_position;
        while (m_position < m_data.size() && IsLetter(m_data[m_position]))
            ++m_position;
        word.name = m_data.substr(start, m_position - start);
        // "-" counts as a sign only when a digit follows. For example, "\li-360" gives -360, while
        // in "\foo-x" the '-' stays as text.
        const bool negative =
            m_position + 1 < m_data.size() && m_data[m_position] == '-' && IsDigit(m_data[m_position + 1]);
        if (negative)
            ++m_position;
        long long value = 0;
        for (int digits = 0; m_position < m_data.size() && IsDigit(m_data[m_position]); ++digits, ++m_position) {
            word.hasParameter = true;
            if (digits < kMaxParameterDigits)
                value = value * 10 + (m_data[m_position] - '0');
        }
        value = std::clamp(negative ? -value : value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
        word.parameter = static_cast<int>(value);
        // One space after a control word is its delimiter and is not text. For example, in "\b
        // bold" the text starts at 'b'.
        if (m_position < m_data.size() && m_data[m_position] == ' ')
            ++m_position;
        return word;
    }

    void ApplyControlSymbol(char symbol) {
        if (symbol == '\'') {
            const int byte = ReadHexByte();
            if (!ConsumeSkippedCharacter() && byte >= 0)
                EmitCharacter(FromWindows1252(static_cast<unsigned char>(byte)));
            return;
        }
        if (ConsumeSkippedCharacter())
            return;
        if (symbol == '\\' || symbol == '{' || symbol == '}')
            EmitCharacter(static_cast<unsigned char>(symbol));
        else if (symbol == '~')
            EmitCharacter(0x00A0);
        else if (symbol == '_')
            EmitCharacter(0x2011);
        else if (symbol == '*')
            State().destination = Destination::Skipped;
        else if (symbol == '\n' || symbol == '\r')
            EndParagraph();
        // "\-" (optional hyphen) and the rest show nothing.
    }

    // -1 when the escape is cut short or not hexadecimal.
    int ReadHexByte() {
        int value = 0;
        for (int digit = 0; digit < 2; ++digit) {
            // On bad input the digits already read stay consumed. For example, "\'4z" uses up the
            // '4' and emits nothing.
            if (m_position >= m_data.size() || HexValue(m_data[m_position]) < 0)
                return -1;
            value = value * 16 + HexValue(m_data[m_position++]);
        }
        return value;
    }

    void ApplyControlWord(const ControlWord& word) {
        if (word.name.size() > kMaxControlWordLength)
            return;
        // The destination words are tried first, so "\f" inside the font table starts a new font
        // entry instead of setting the group's font.
        if (ApplyDestinationWord(word) || ApplyCharacterWord(word) || ApplyParagraphWord(word))
            return;
        if (const auto symbol = kSymbolWords.find(word.name); symbol != kSymbolWords.end()) {
            EmitCharacter(symbol->second);
        } else if (word.name == "u" && word.hasParameter) {
            EmitUnicode(word.parameter);
            // The skip is set only after the character is emitted; otherwise EmitCharacter would
            // swallow the character itself as its own fallback.
            m_pendingSkip = State().unicodeSkip;
        } else if (word.name == "uc") {
            State().unicodeSkip = std::clamp(word.parameter, 0, 16);
        } else if (word.name == "bin") {
            const std::size_t length = word.parameter > 0 ? static_cast<std::size_t>(word.parameter) : 0;
            // "\binN" is followed by N raw bytes, which are skipped without parsing. The count is
            // clamped to the bytes left, and a negative N skips nothing.
            m_position += std::min(length, m_data.size() - m_position);
        }
    }

    bool ApplyDestinationWord(const ControlWord& word) {
        if (word.name == "fonttbl") {
            State().destination = Destination::FontTable;
        } else if (kSkippedDestinations.contains(word.name)) {
            State().destination = Destination::Skipped;
        } else if (word.name == "f" && State().destination == Destination::FontTable) {
            FinishFontName();
            m_fontBeingNamed = word.parameter;
        } else {
            return false;
        }
        return true;
    }

    bool ApplyCharacterWord(const ControlWord& word) {
        GroupState& state = State();
        // Only an explicit parameter of 0 turns a toggle off: "\b" and "\b1" mean bold, "\b0"
        // means not bold.
        const bool on = !word.hasParameter || word.parameter != 0;
        // No else here: "\deff" sets the default font and then also falls through to set the
        // group's font.
        if (word.name == "deff")
            m_defaultFont = word.parameter;
        if (word.name == "f" || word.name == "deff")
            state.fontNumber = word.parameter;
        else if (word.name == "fs")
            state.halfPoints = word.hasParameter ? std::clamp(word.parameter, 2, 3276) : 24;
        else if (word.name == "b")
            state.bold = on;
        else if (word.name == "i")
            state.italic = on;
        else if (word.name == "ul")
            state.underline = on;
        else if (word.name == "ulnone")
            state.underline = false;
        else if (word.name == "plain")
            ResetCharacterFormat(state);
        else
            return false;
        return true;
    }

    bool ApplyParagraphWord(const ControlWord& word) {
        ParagraphFormat& format = State().paragraph;
        // Page and section breaks are flattened into ordinary paragraph ends.
        if (word.name == "par" || word.name == "page" || word.name == "sect")
            EndParagraph();
        else if (word.name == "pard")
            format = ParagraphFormat{};
        else if (word.name == "li")
            format.leftIndent = word.parameter;
        else if (word.name == "fi")
            format.firstLineIndent = word.parameter;
        else if (word.name == "sb")
            format.spaceBefore = word.parameter;
        else if (word.name == "sa")
            format.spaceAfter = word.parameter;
        else if (word.name == "ql")
            format.alignment = Alignment::Left;
        else if (word.name == "qc")
            format.alignment = Alignment::Centre;
        else if (word.name == "qr")
            format.alignment = Alignment::Right;
        else if (word.name == "qj")
            format.alignment = Alignment::Justify;
        else
            return false;
        return true;
    }

    void ResetCharacterFormat(GroupState& state) const {
        // "\plain" goes back to the "\deff" font, or to -1, which matches no font and so gives the
        // viewer's default.
        state.fontNumber = m_defaultFont;
        state.halfPoints = 24;
        state.bold = state.italic = state.underline = false;
    }

    // After \uN the next characters are the fallback for readers without Unicode; they are dropped here.
    bool ConsumeSkippedCharacter() {
        if (m_pendingSkip == 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    void EmitUnicode(int parameter) {
        const char32_t unit = static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter) & 0xFFFF;
        if (unit >= 0xDC00 && unit <= 0xDFFF && m_highSurrogate != 0) {
            // For example, a pending 0xD83D and a unit 0xDE00 give 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            const char32_t combined = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
            m_highSurrogate = 0;
            EmitCharacter(combined);
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate followed by another high surrogate leaves the first one unpaired,
            // so it becomes U+FFFD.
            FlushLoneSurrogate();
            m_highSurrogate = unit;
        } else {
            EmitCharacter(unit >= 0xDC00 && unit <= 0xDFFF ? kReplacementCharacter : unit);
        }
    }

    void FlushLoneSurrogate() {
        if (m_highSurrogate == 0)
            return;
        m_highSurrogate = 0;
        EmitCharacter(kReplacementCharacter);
    }

    void EmitCharacter(char32_t codePoint) {
        // The fallback after a high surrogate's \u is dropped first, so the surrogate still waits for its pair.
        if (ConsumeSkippedCharacter())
            return;
        // Any real character ends the wait for a low surrogate, and the pending high one is
        // written out as U+FFFD ahead of it.
        if (codePoint != kReplacementCharacter)
            FlushLoneSurrogate();
        // Control characters other than tab and line break are dropped, whatever their source.
        if (codePoint < 0x20 && codePoint != U'\t' && codePoint != U'\n')
            return;
        if (State().destination == Destination::FontTable) {
            // In the font table, ';' ends one font's name; the other characters gather into it.
            if (codePoint == U';')
                FinishFontName();
            else
                AppendUtf8(m_fontName, codePoint);
        } else if (State().destination == Destination::Text) {
            AppendText(codePoint);
        }
    }

    void AppendText(char32_t codePoint) {
        const CharFormat format = CurrentFormat();
        // A new run starts only when the format changes, so "a{\b b}c" gives three runs and "ab"
        // gives one.
        if (m_paragraph.runs.empty() || !(m_paragraph.runs.back().format == format))
            m_paragraph.runs.push_back(Run{format, {}});
        AppendUtf8(m_paragraph.runs.back().text, codePoint);
    }

    void FinishFontName() {
        const auto first = m_fontName.find_first_not_of(' ');
        // A name of spaces only, or text with no "\fN" before it, is discarded. Otherwise the name
        // is stored with its outer spaces trimmed, so " Arial " becomes "Arial".
        if (m_fontBeingNamed >= 0 && first != std::string::npos)
            m_fonts[m_fontBeingNamed] = m_fontName.substr(first, m_fontName.find_last_not_of(' ') - first + 1);
        m_fontName.clear();
        m_fontBeingNamed = -1;
    }

    CharFormat CurrentFormat() const {
        const GroupState& state = State();
        CharFormat format;
        // A font number missing from the table leaves the family empty, which means the viewer's
        // default.
        if (const auto font = m_fonts.find(state.fontNumber); font != m_fonts.end())
            format.fontFamily = font->second;
        format.halfPoints = state.halfPoints;
        format.bold = state.bold;
        format.italic = state.italic;
        format.underline = state.underline;
        return format;
    }

    void EndParagraph() {
        // Paragraph marks inside the font table or skipped groups make no paragraph.
        if (State().destination != Destination::Text)
            return;
        FlushLoneSurrogate();
        m_paragraph.format = State().paragraph;
        // The format at the mark is kept separately, so an empty paragraph still gets the height
        // of its font size.
        m_paragraph.markFormat = CurrentFormat();
        m_document.paragraphs.push_back(std::move(m_paragraph));
        m_paragraph = Paragraph{};
    }

    std::string_view m_data;
    std::size_t m_position = 0;
    std::vector<GroupState> m_groups; // the outer level and every open group; the last is current
    std::size_t m_overflowDepth = 0;  // groups opened beyond the cap, still to be closed
    std::map<int, std::string> m_fonts;
    int m_fontBeingNamed = -1;
    std::string m_fontName;
    int m_defaultFont = -1;
    int m_pendingSkip = 0;
    char32_t m_highSurrogate = 0;
    Paragraph m_paragraph;
    Document m_document;
};

QTextCharFormat ToQtFormat(const CharFormat& format) {
    QTextCharFormat qtFormat;
    if (!format.fontFamily.empty())
        qtFormat.setFontFamilies({QString::fromStdString(format.fontFamily)});
    qtFormat.setFontPointSize(format.halfPoints / 2.0);
    qtFormat.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    qtFormat.setFontItalic(format.italic);
    qtFormat.setFontUnderline(format.underline);
    return qtFormat;
}

QTextBlockFormat ToQtFormat(const ParagraphFormat& format) {
    constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch
    QTextBlockFormat qtFormat;
    qtFormat.setLeftMargin(format.leftIndent / kTwipsPerPixel);
    qtFormat.setTextIndent(format.firstLineIndent / kTwipsPerPixel);
    qtFormat.setTopMargin(format.spaceBefore / kTwipsPerPixel);
    qtFormat.setBottomMargin(format.spaceAfter / kTwipsPerPixel);
    // A hanging indent implies a tab stop at the left indent, where a bullet's text starts; Qt counts tab
    // positions from where the first line starts.
    if (format.firstLineIndent < 0)
        qtFormat.setTabPositions({QTextOption::Tab(-format.firstLineIndent / kTwipsPerPixel, QTextOption::LeftTab)});
    switch (format.alignment) {
    case Alignment::Left:
        qtFormat.setAlignment(Qt::AlignLeft);
        break;
    case Alignment::Centre:
        qtFormat.setAlignment(Qt::AlignHCenter);
        break;
    case Alignment::Right:
        qtFormat.setAlignment(Qt::AlignRight);
        break;
    case Alignment::Justify:
        qtFormat.setAlignment(Qt::AlignJustify);
        break;
    }
    return qtFormat;
}

} // namespace

// Joins the runs' text without formats; '\n' and '\t' stay in it.
std::string Paragraph::Text() const {
    std::string text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

bool LooksLikeRtf(std::string_view data) {
    // Only an exact start counts: a leading byte-order mark or space makes the data plain text.
    return data.starts_with("{\\rtf");
}

Document ParseRtf(std::string_view data) {
    // A fresh parser is used for each call, so no state carries over from one document to the
    // next.
    return Parser(data).Parse();
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // '\r' is dropped, so CRLF line ends become single '\n'.
        if (byte >= 0x20 || c == '\t' || c == '\n')
            AppendUtf8(text, FromWindows1252(byte));
    }
    return text;
}

void LoadRichText(QTextDocument& document, const QByteArray& contents) {
    const std::string_view data(contents.constData(), static_cast<std::size_t>(contents.size()));
    // The document is cleared first, so both paths replace earlier contents instead of appending
    // to them.
    document.clear();
    if (!LooksLikeRtf(data)) {
        document.setPlainText(QString::fromStdString(Windows1252ToUtf8(data)));
        return;
    }
    QTextCursor cursor(&document);
    bool firstBlock = true;
    for (const Paragraph& paragraph : ParseRtf(data).paragraphs) {
        // After clear() the document already holds one empty block, so the first paragraph reuses
        // it instead of leaving an empty line at the top.
        if (!firstBlock)
            cursor.insertBlock();
        firstBlock = false;
        cursor.setBlockFormat(ToQtFormat(paragraph.format));
        cursor.setBlockCharFormat(ToQtFormat(paragraph.markFormat));
        for (const Run& run : paragraph.runs) {
            QString text = QString::fromStdString(run.text);
            // insertText turns '\n' into a new block; a line separator keeps the break inside the
            // paragraph and its format.
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, ToQtFormat(run.format));
        }
    }
}

} // namespace vw::rtf
