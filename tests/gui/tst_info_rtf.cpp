// The RTF reader behind the instructions window: what it reads of the subset the manual uses, and that
// damaged input of any kind gives text or nothing, never a crash or a hang.

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <string>
#include <vector>

#include "dialogs/RtfReader.h"

using namespace vw::rtf;

namespace {

// Flattens a parse into one string per paragraph; taking a QByteArray keeps embedded and high
// bytes intact when handed to the reader.
QStringList ParagraphTexts(const QByteArray& rtf) {
    QStringList texts;
    for (const Paragraph& paragraph : ParseRtf(std::string_view(rtf.constData(), rtf.size())).paragraphs)
        texts << QString::fromStdString(paragraph.Text());
    return texts;
}

// Joins the runs of every paragraph into one list, so formatting tests can index runs across \par
// boundaries.
std::vector<Run> RunsOf(const char* rtf) {
    std::vector<Run> runs;
    for (const Paragraph& paragraph : ParseRtf(rtf).paragraphs)
        runs.insert(runs.end(), paragraph.runs.begin(), paragraph.runs.end());
    return runs;
}

// Font 0 is Arial and font 1 is Times New Roman; \deff0 makes Arial the default. The string leaves
// the outer group open, so each test adds its body and the closing brace.
const char* const kFontTable = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                               "{\\f1\\froman\\fcharset0 Times New Roman;}}";

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void readsText_data();
    void readsText();
    void fontTableNamesTheFonts();
    void groupsRestoreTheFormatAndPlainResetsIt();
    void sizesAreHalfPoints();
    void paragraphFormatLastsUntilPard();
    void damagedInputNeverFails_data();
    void damagedInputNeverFails();
    void deepNestingIsCapped();
    void randomInputGivesValidText();
    void documentGetsFontsSizesAndBlocks();
    void hangingIndentTabsToTheLeftIndent();
    void nonRtfShowsAsPlainText();
};

void TestRtfReader::readsText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("one paragraph") << QByteArray("{\\rtf1 Hello world}") << QStringList{"Hello world"};
    QTest::newRow("par ends paragraphs") << QByteArray("{\\rtf1 one\\par two\\par}") << QStringList{"one", "two"};
    QTest::newRow("empty paragraph kept") << QByteArray("{\\rtf1 a\\par\\par b}") << QStringList{"a", "", "b"};
    // The first space after \b ends the control word and is dropped; the second space is text.
    QTest::newRow("control word eats one space") << QByteArray("{\\rtf1\\b  two spaces}") << QStringList{" two spaces"};
    QTest::newRow("raw line ends ignored") << QByteArray("{\\rtf1 li\r\nne}") << QStringList{"line"};
    // A backslash followed by a raw newline acts as \par, while a bare CR or LF in the text is
    // dropped.
    QTest::newRow("backslash newline is a paragraph") << QByteArray("{\\rtf1 a\\\nb}") << QStringList{"a", "b"};
    QTest::newRow("escaped specials") << QByteArray("{\\rtf1 \\{x\\} \\\\}") << QStringList{"{x} \\"};
    QTest::newRow("windows-1252 escapes") << QByteArray("{\\rtf1 \\'80 \\'e9\\'93q\\'94 \\'a9}")
                                          << QStringList{QString::fromUtf8("\u20AC \u00E9\u201Cq\u201D \u00A9")};
    QTest::newRow("raw windows-1252 byte")
        << QByteArray("{\\rtf1 caf\xe9}") << QStringList{QString::fromUtf8("caf\u00E9")};
    QTest::newRow("unicode skips one fallback") << QByteArray("{\\rtf1 \\u8364?x}") << QStringList{"\u20ACx"};
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u8364??x}") << QStringList{"\u20ACx"};
    QTest::newRow("fallback escape skipped") << QByteArray("{\\rtf1 \\u233\\'e9!}") << QStringList{"\u00E9!"};
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QStringList{QString(QChar(0xF0B7))};
    // -10179 + 65536 = 55357 is a high surrogate and -8704 + 65536 = 56832 a low one; the pair is
    // joined into one character above the 16-bit range.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}")
                                    << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80")};
    // A high surrogate with no low half after it becomes U+FFFD, and the following text is kept.
    QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << QStringList{"\uFFFDx"};
    QTest::newRow("tab line and bullet") << QByteArray("{\\rtf1 \\bullet\\tab a\\line b}")
                                         << QStringList{"\u2022\ta\nb"};
    QTest::newRow("quotes and dashes") << QByteArray("{\\rtf1 \\lquote\\rquote\\ldblquote\\rdblquote\\endash\\emdash}")
                                       << QStringList{"\u2018\u2019\u201C\u201D\u2013\u2014"};
    QTest::newRow("ignorable destination")
        << QByteArray("{\\rtf1{\\*\\generator Writer 1.0;}{\\*\\unknown x}shown}") << QStringList{"shown"};
    QTest::newRow("colour table info and stylesheet skipped")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}{\\info{\\title T}}{\\stylesheet{Normal;}}text}")
        << QStringList{"text"};
    QTest::newRow("font table is not text") << QByteArray(kFontTable) + "body}" << QStringList{"body"};
    // After \bin3 and its delimiting space, the three bytes " {}" are skipped unread, so their
    // brace does not open a group; the next '}' closes the \pict group and "b" follows.
    QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\pict\\bin3 {}}}b}") << QStringList{"ab"};
    // \- (optional hyphen) leaves nothing in the text, and \~ becomes a no-break space.
    QTest::newRow("optional hyphen and nbsp") << QByteArray("{\\rtf1 co\\-op\\~x}") << QStringList{"coop\u00A0x"};
}

void TestRtfReader::readsText() {
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, paragraphs);
    QCOMPARE(ParagraphTexts(rtf), paragraphs);
}

void TestRtfReader::fontTableNamesTheFonts() {
    // \f7 names no font in the table, so its run gets an empty family instead of keeping the
    // previous font.
    const auto runs = RunsOf((std::string(kFontTable) + "\\f1 serif\\f0 sans\\f7 unknown}").c_str());
    QCOMPARE(runs.size(), std::size_t{3});
    QCOMPARE(runs[0].format.fontFamily, std::string("Times New Roman"));
    QCOMPARE(runs[1].format.fontFamily, std::string("Arial"));
    QCOMPARE(runs[2].format.fontFamily, std::string());
    // Without \f the default font applies.
    QCOMPARE(RunsOf((std::string(kFontTable) + "x}").c_str()).at(0).format.fontFamily, std::string("Arial"));
    // A table without subgroups names its fonts as well.
    QCOMPARE(RunsOf("{\\rtf1{\\fonttbl\\f0 Arial;\\f1 Courier New;}\\f1 x}").at(0).format.fontFamily,
             std::string("Courier New"));
}

void TestRtfReader::groupsRestoreTheFormatAndPlainResetsIt() {
    const auto runs = RunsOf("{\\rtf1 {\\b\\i\\ul all}none \\b bold\\b0 not\\ul u\\ulnone n\\b\\fs40 x\\plain p}");
    QCOMPARE(runs.size(), std::size_t{8});
    QVERIFY(runs[0].format.bold && runs[0].format.italic && runs[0].format.underline);
    QCOMPARE(runs[1].text, std::string("none "));
    QVERIFY(!runs[1].format.bold && !runs[1].format.italic && !runs[1].format.underline);
    QVERIFY(runs[2].format.bold);
    QVERIFY(!runs[3].format.bold);
    QVERIFY(runs[4].format.underline);
    QVERIFY(!runs[5].format.underline);
    QVERIFY(runs[6].format.bold && runs[6].format.halfPoints == 40);
    QVERIFY(!runs[7].format.bold && runs[7].format.halfPoints == 24);
}

void TestRtfReader::sizesAreHalfPoints() {
    // Text before any \fs is at the default 24 half points; \fs0 is raised to 2 and \fs99999 is
    // cut to 3276, so the size stays within those bounds.
    const auto runs = RunsOf("{\\rtf1 d\\fs32 h\\fs24 b\\fs0 tiny\\fs99999 huge}");
    QCOMPARE(runs.at(0).format.halfPoints, 24);
    QCOMPARE(runs.at(1).format.halfPoints, 32);
    QCOMPARE(runs.at(2).format.halfPoints, 24);
    QCOMPARE(runs.at(3).format.halfPoints, 2);
    QCOMPARE(runs.at(4).format.halfPoints, 3276);
}

void TestRtfReader::paragraphFormatLastsUntilPard() {
    // \par does not reset the paragraph format, so the second paragraph keeps the centring and
    // spacing of the first and adds its own indents; only \pard brings back the default
    // ParagraphFormat.
    const Document document = ParseRtf("{\\rtf1\\qc\\sb240\\sa120 a\\par\\fi-360\\li720 b\\par\\pard c\\par}");
    QCOMPARE(document.paragraphs.size(), std::size_t{3});
    const ParagraphFormat first = document.paragraphs[0].format;
    QCOMPARE(first.alignment, Alignment::Centre);
    QCOMPARE(first.spaceBefore, 240);
    QCOMPARE(first.spaceAfter, 120);
    QCOMPARE(document.paragraphs[1].format.firstLineIndent, -360);
    QCOMPARE(document.paragraphs[1].format.leftIndent, 720);
    QCOMPARE(document.paragraphs[1].format.alignment, Alignment::Centre);
    QVERIFY(document.paragraphs[2].format == ParagraphFormat{});
}

void TestRtfReader::damagedInputNeverFails_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {\\b bold") << QStringList{"bold"};
    // Closing braces with no group to close are skipped, and text after the outer group has closed
    // is still read into the same paragraph.
    QTest::newRow("stray closing braces") << QByteArray("}}{\\rtf1 a}}} b") << QStringList{"a b"};
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << QStringList{"a"};
    QTest::newRow("escape cut short") << QByteArray("{\\rtf1 a\\'") << QStringList{"a"};
    QTest::newRow("escape with one digit") << QByteArray("{\\rtf1 a\\'4") << QStringList{"a"};
    // A \' followed by non-hexadecimal characters is dropped, and the characters after it are read
    // as text.
    QTest::newRow("escape not hexadecimal") << QByteArray("{\\rtf1 a\\'zzb}") << QStringList{"azzb"};
    QTest::newRow("unicode without number") << QByteArray("{\\rtf1 \\u x}") << QStringList{"x"};
    QTest::newRow("unicode control character") << QByteArray("{\\rtf1 \\u0?\\u7?x}") << QStringList{"x"};
    QTest::newRow("enormous parameter") << QByteArray("{\\rtf1\\fs99999999999999999999 a\\u99999999999 b}")
                                        << QStringList{"a\uFFFF"};
    // A \bin length that runs past the end of the input only ends the parse; the text before it is
    // kept.
    QTest::newRow("binary length past the end") << QByteArray("{\\rtf1 a\\bin999999999 xyz") << QStringList{"a"};
    // A negative \bin length skips no bytes.
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringList{"ab"};
    QTest::newRow("overlong control word")
        << QByteArray("{\\rtf1 a\\") + QByteArray(5000, 'x') + " b}" << QStringList{"ab"};
    // Bytes 0x01 and 0x02 are dropped while 0x7F is kept as text.
    QTest::newRow("control bytes") << QByteArray("{\\rtf1 a\x01\x02\x7f b}", 14) << QStringList{"a\x7f b"};
    QTest::newRow("nothing") << QByteArray() << QStringList{};
}

void TestRtfReader::damagedInputNeverFails() {
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, paragraphs);
    QCOMPARE(ParagraphTexts(rtf), paragraphs);
}

void TestRtfReader::deepNestingIsCapped() {
    const int depth = 200000;
    // 200000 groups are opened around "deep" and closed again; the input is as deep as it is so
    // that the depth limit on nesting is reached, and the result must still match every brace.
    const QByteArray rtf = "{\\rtf1 " + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " after}";
    const auto runs = RunsOf(rtf.constData());
    QCOMPARE(runs.size(), std::size_t{2});
    QCOMPARE(runs[0].text, std::string("deep"));
    QVERIFY(runs[0].format.bold);
    // Every group closed again, so the format before the nesting is back.
    QCOMPARE(runs[1].text, std::string(" after"));
    QVERIFY(!runs[1].format.bold);
}

// Whatever comes in, what comes out is well-formed UTF-8 that Qt can take.
void TestRtfReader::randomInputGivesValidText() {
    // In C++ the literal holds three backslashes and a quote, so control words and \' escapes
    // appear often; 0x80 and 0xFF are bytes that are never valid on their own in UTF-8.
    const QByteArray alphabet("{}\\\\\\'*abu0123456789-; \x80\xff\r\n");
    // A fixed seed makes every run try the same 2000 inputs, so any failure can be reproduced.
    QRandomGenerator random(20240305);
    for (int round = 0; round < 2000; ++round) {
        QByteArray rtf = "{\\rtf1 ";
        for (int i = 0; i < 120; ++i)
            rtf += alphabet.at(random.bounded(alphabet.size()));
        for (const Paragraph& paragraph : ParseRtf(std::string_view(rtf.constData(), rtf.size())).paragraphs) {
            const QByteArray text = QByteArray::fromStdString(paragraph.Text());
            // fromUtf8 replaces invalid sequences, so the round trip gives back identical bytes
            // only when the reader's output is valid UTF-8.
            QCOMPARE(QString::fromUtf8(text).toUtf8(), text);
        }
    }
}

void TestRtfReader::documentGetsFontsSizesAndBlocks() {
    QTextDocument document;
    // The reader's half points become points in the QTextDocument: \fs32 gives 16.0 for the
    // heading and \fs24 gives 12.0 for the body.
    LoadRichText(document, QByteArray(kFontTable) + "\\b\\f0\\fs32 HEADING\\par\\b0\\f1\\fs24 body\\line more\\par}");
    QCOMPARE(document.blockCount(), 2);
    const QTextBlock heading = document.firstBlock();
    QCOMPARE(heading.text(), QString("HEADING"));
    const QTextCharFormat headingFormat = heading.begin().fragment().charFormat();
    QCOMPARE(headingFormat.fontFamilies().toStringList(), QStringList{"Arial"});
    QCOMPARE(headingFormat.fontPointSize(), 16.0);
    QCOMPARE(headingFormat.fontWeight(), int(QFont::Bold));
    const QTextBlock body = heading.next();
    // \line breaks the line inside the same block with QChar::LineSeparator, so the document still
    // has just two blocks.
    QCOMPARE(body.text(), QString("body") + QChar(QChar::LineSeparator) + "more");
    const QTextCharFormat bodyFormat = body.begin().fragment().charFormat();
    QCOMPARE(bodyFormat.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    QCOMPARE(bodyFormat.fontPointSize(), 12.0);
    QCOMPARE(bodyFormat.fontWeight(), int(QFont::Normal));
}

// A bullet's text starts at the left indent, as in a word processor.
void TestRtfReader::hangingIndentTabsToTheLeftIndent() {
    QTextDocument document;
    LoadRichText(document, "{\\rtf1\\fi-360\\li720\\sb30\\sa120\\qj\\bullet\\tab item\\par\\pard plain\\par}");
    const QTextBlockFormat hanging = document.firstBlock().blockFormat();
    // Twips are divided by 15: \li720 gives 48, \fi-360 gives -24, \sb30 gives 2 and \sa120 gives
    // 8.
    QCOMPARE(hanging.leftMargin(), 48.0);
    QCOMPARE(hanging.textIndent(), -24.0);
    QCOMPARE(hanging.topMargin(), 2.0);
    QCOMPARE(hanging.bottomMargin(), 8.0);
    QCOMPARE(hanging.alignment(), Qt::AlignJustify);
    QCOMPARE(hanging.tabPositions().size(), 1);
    // The single tab stop sits at left margin plus first-line indent, 48 - 24 = 24, so the \tab
    // after the bullet brings the text to where the hanging lines start.
    QCOMPARE(hanging.tabPositions().at(0).position, 24.0);
    // The paragraph after \pard has no hanging indent and so gets no tab stop.
    QVERIFY(document.lastBlock().blockFormat().tabPositions().isEmpty());
}

void TestRtfReader::nonRtfShowsAsPlainText() {
    QTextDocument document;
    // Input that is not RTF is shown as text: the 0xE9 byte is read as Windows-1252, CRLF becomes
    // one line break and the control byte 0x01 is dropped.
    LoadRichText(document, QByteArray("plain caf\xe9\r\nsecond line\x01"));
    QCOMPARE(document.toPlainText(), QString::fromUtf8("plain caf\u00E9\nsecond line"));
    // Loading empty input clears the text left in the same document by the previous load.
    LoadRichText(document, QByteArray());
    QVERIFY(document.isEmpty());
}

QTEST_MAIN(TestRtfReader)
#include "tst_info_rtf.moc"
