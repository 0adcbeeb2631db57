// Printing the code editor's lines: blocks of lines by range, the number column, where a block
// stops, wrapped lines kept whole on a page, and a long text printed page by page (into a
// recording page that notes every text it gets, into images and into a PDF) with every line
// appearing exactly once and nothing below a page's bottom.
#include "EditorFixture.h"

#include "editor/control/CodeEditFieldPrinter.h"
#include "editor/model/DataRange.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "support/RecordingPage.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace {

// Line i of the text holds its own tokens Lnnnn.1, Lnnnn.2, ...; every fifth line is long enough
// to wrap over several rows.
std::string LongText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int words = i % 5 == 3 ? 30 : 3;
    for (int w = 1; w <= words; ++w) {
      char token[32];
      std::snprintf(token, sizeof token, "%sL%04d.%d", w > 1 ? " " : "", i, w);
      text += token;
    }
    text += '\n';
  }
  return text;
}

class PrinterTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    field.BackColor(Color::FromRGB(0xFFFFFF));
    field.TextColor(Color::FromRGB(0x000000));
  }
};

TEST_F(PrinterTest, ABlockDrawsItsRangeOfLinesBothEndsIncludedAndAnswersTheLastOne) {
  field.Text(LongText(30));
  struct Case {
    int32_t offset, length;
    int32_t first, last;
  } cases[] = {{10, 0, 10, 10}, {0, 9, 0, 9}, {28, 5, 28, 33}, {40, 3, -1, 43}};
  for (const Case& c : cases) {
    RecordingPage page(2000, 2000);
    QPainter painter(&page);
    Graphics g(painter, page.width(), page.height());
    auto printer = field.CodeEditFieldPrinterFor(g);
    EXPECT_EQ(printer->DrawBlock(0, 0, 2000, 2000, std::make_shared<DataRange>(c.offset, c.length), false, false),
              c.last);
    std::map<int, int> lines;
    for (const DrawnText& t : page.engine.texts)
      if (t.text.size() > 1 && t.text[0] == 'L') ++lines[std::stoi(t.text.substr(1, 4))];
    if (c.first < 0) {
      EXPECT_TRUE(lines.empty()) << "a span outside the table draws nothing";
      continue;
    }
    EXPECT_EQ(lines.begin()->first, c.first);
    EXPECT_EQ(lines.rbegin()->first, std::min(c.last, 29));
  }
  CodeEditFieldPrinter none(nullptr, nullptr, nullptr, Color(), false);
  EXPECT_EQ(none.DrawBlock(0, 0, 100, 100, nullptr, false, false), -1);
}

TEST_F(PrinterTest, ABlockStopsOnceTheNextBaselineIsBelowItsBottomAndNumbersItsLines) {
  field.Text(LongText(40));
  RecordingPage page(1000, 1000);
  QPainter painter(&page);
  Graphics g(painter, page.width(), page.height());
  auto printer = field.CodeEditFieldPrinterFor(g);
  const int ascent = g.TextAscent(), height = g.TextHeight();
  // Baselines ascent + i * height; the block ends at the first line whose next baseline passes 100.
  int32_t want = 0;
  while (ascent + (want + 1) * height <= 100) ++want;
  EXPECT_EQ(printer->DrawBlock(0, 0, 1000, 100, std::make_shared<DataRange>(0, 9), false, true), want);

  // Numbers from 1, ending a point's width and 2 pixels before the text; the column is as wide as
  // the span's last index (9) with a point, plus 4.
  const int column = static_cast<int>(g.StringWidth("9.") + 4);
  std::map<std::string, DrawnText> first;
  for (const DrawnText& t : page.engine.texts) first.emplace(t.text, t);
  ASSERT_TRUE(first.count("1"));
  ASSERT_TRUE(first.count("L0000.1"));
  EXPECT_FALSE(first.count("0"));
  EXPECT_EQ(first["L0000.1"].x, column);
  EXPECT_EQ(static_cast<int>(first["1"].x), static_cast<int>(column - g.StringWidth("1.") - 2));
  EXPECT_EQ(first["1"].y, first["L0000.1"].y);
  EXPECT_EQ(first["L0000.1"].y, ascent);
  // One separator per line, 2 pixels left of the text, one row high (both end points drawn).
  ASSERT_EQ(page.engine.filled.size(), static_cast<size_t>(want + 1));
  const QRectF separator = page.engine.filled.front();
  EXPECT_EQ(separator.left(), column - 2);
  EXPECT_EQ(separator.width(), 1);
  EXPECT_EQ(separator.top(), 0);
  EXPECT_EQ(separator.height(), height + 1);
}

TEST_F(PrinterTest, ThreePagesOfALongTextShowEveryLineExactlyOnceAndNothingBelowAPagesBottom) {
  field.Text(LongText(90));
  const int pageWidth = 420, pageHeight = 400, margin = 20;
  std::map<std::string, int> seen;
  int32_t next = 0, pages = 0, heldBack = 0;
  // With ORVANE_SHOTS set, the pages are also saved there as pictures to look at.
  const QString shots = qEnvironmentVariable("ORVANE_SHOTS");
  while (next <= field.LineCount() - 1 && pages < 10) {
    RecordingPage page(pageWidth, pageHeight);
    QPainter painter(&page);
    Graphics g(painter, pageWidth, pageHeight);
    auto printer = field.CodeEditFieldPrinterFor(g);
    const int32_t last = printer->DrawBlock(margin, margin, pageWidth - 2 * margin, pageHeight - 2 * margin,
                                            std::make_shared<DataRange>(next, field.LineCount() - 1 - next), true, true);
    ASSERT_GE(last, next) << "every page makes progress";
    for (const DrawnText& t : page.engine.texts) {
      if (t.text.empty() || t.text[0] != 'L') continue;
      ++seen[t.text];
      EXPECT_LE(t.y, pageHeight - margin) << t.text << " drawn below the block on page " << pages;
      EXPECT_LT(std::stoi(t.text.substr(1, 4)), last + 1) << t.text;
    }
    // A wrapped line that did not fit is the next page's first line, whole.
    if (field.GetLine(last + 1).size() > 100) ++heldBack;
    if (!shots.isEmpty()) {
      Picture picture(pageWidth, pageHeight);
      field.CodeEditFieldPrinterFor(picture.Graphics())
          ->DrawBlock(margin, margin, pageWidth - 2 * margin, pageHeight - 2 * margin,
                      std::make_shared<DataRange>(next, field.LineCount() - 1 - next), true, true);
      picture.NativeImage().save(shots + QString("/printed-page-%1.png").arg(pages + 1));
    }
    next = last + 1;
    ++pages;
  }
  EXPECT_GE(pages, 3);
  EXPECT_GE(heldBack, 1) << "the text should make a page end in a wrapped line";
  for (int i = 0; i < 90; ++i) {
    const int words = i % 5 == 3 ? 30 : 3;
    for (int w = 1; w <= words; ++w) {
      char token[32];
      std::snprintf(token, sizeof token, "L%04d.%d", i, w);
      EXPECT_EQ(seen[token], 1) << token;
    }
  }
}

TEST_F(PrinterTest, PagesPrintIntoAPdfWriter) {
  field.Text(LongText(200));
  QTemporaryDir folder;
  const QString path = folder.filePath("printed.pdf");
  {
    QPdfWriter writer(path);
    writer.setResolution(96);
    QPainter painter(&writer);
    Graphics g(painter, writer.width(), writer.height());
    auto printer = field.CodeEditFieldPrinterFor(g);
    int32_t next = 0;
    int pages = 0;
    while (next < field.LineCount() && pages < 20) {
      if (pages > 0) writer.newPage();
      next = printer->DrawBlock(0, 0, writer.width(), writer.height(),
                                std::make_shared<DataRange>(next, field.LineCount() - 1 - next), true, true) +
             1;
      ++pages;
    }
    EXPECT_GE(pages, 3);
  }
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
}

}  // namespace
