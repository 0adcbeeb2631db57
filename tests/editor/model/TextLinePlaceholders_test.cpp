// A line holding placeholders among thousands of styled runs is measured, hit-tested and painted
// from the marks it keeps, as a line without them is: the width up to every offset and the run under
// x are checked against a walk of the runs from the line's start measured here, and its paint
// scrolled anywhere against its paint walked from the start and against a line made afresh.
#include "PlaceholderLines.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/TextLine.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pl = placeholder_lines;

namespace {

constexpr int32_t kTab = 4;
const Color kInk = RGB(0, 0, 200);

struct Case {
  const char* name;
  uint32_t seed;
  int32_t runs;
  std::set<int32_t> placeholdersAt;
  int odds;  // one placeholder in about this many other runs (0: none more)
};

// Short and long lines; placeholders first and last, on the runs either side of a mark, none at all.
const Case kCases[] = {
    {"one run, a placeholder", 1, 1, {0}, 0},
    {"short, placeholders first and last", 2, 9, {0, 8}, 0},
    {"one mark's runs, a placeholder last", 3, 64, {63}, 0},
    {"one run past a mark, placeholders at its edges", 4, 65, {63, 64}, 0},
    {"no placeholder", 5, 700, {}, 0},
    {"placeholders about the marks", 6, 1500, {0, 63, 64, 127, 128, 129, 640, 1499}, 0},
    {"one placeholder in the middle", 7, 3000, {1500}, 0},
    {"many placeholders", 8, 3000, {0, 2999}, 12},
    {"placeholders side by side across a mark", 9, 2000, {190, 191, 192, 193, 1024}, 40},
};

struct Built {
  GapBuffer buffer;
  std::shared_ptr<TextLine> line;
  pl::Line made;
};

std::unique_ptr<Built> Build(const Case& c, HighlightDefinition& definition) {
  auto b = std::make_unique<Built>();
  b->made = pl::Make(c.seed, c.runs, c.placeholdersAt, c.odds);
  b->buffer.setText(b->made.text);
  b->line = std::make_shared<TextLine>(0, b->buffer.Length(), 0, kTab);
  b->line->Highlight(&definition, b->buffer, nullptr, Color());
  return b;
}

bool SamePixels(Picture& a, Picture& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Graphics().Pixel(x, y).ToRGB() != b.Graphics().Pixel(x, y).ToRGB()) return false;
  return true;
}

}  // namespace

TEST(TextLinePlaceholders, TheLinesAreMadeOfTheRunsAsked) {
  auto definition = pl::Definition();
  ASSERT_TRUE(definition);
  for (const Case& c : kCases) {
    auto b = Build(c, *definition);
    auto picture = std::make_shared<Picture>(2, 2, 32);
    const auto runs = pl::Walk(*b->line, b->buffer, picture->Graphics(), kTab);
    EXPECT_EQ(static_cast<int32_t>(runs.size()), c.runs) << c.name;
    std::vector<int32_t> placeholders;
    for (size_t i = 0; i < runs.size(); ++i)
      if (runs[i].kind == TextSegment::KindPlaceholder) placeholders.push_back(static_cast<int32_t>(i));
    EXPECT_EQ(placeholders, b->made.placeholderRuns) << c.name;
    EXPECT_EQ(b->line->PlaceholderList().size(), placeholders.size()) << c.name;
  }
}

// Every offset, measured before any paint (nothing kept) and after one (from the kept widths and
// the sums per mark); the run under each x after the paint.
TEST(TextLinePlaceholders, WidthsAndTheRunUnderXAgreeWithAWalkFromTheStart) {
  auto definition = pl::Definition();
  ASSERT_TRUE(definition);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto b = Build(c, *definition);
    TextLine& line = *b->line;
    auto picture = std::make_shared<Picture>(300, 40, 32);
    Graphics& g = picture->Graphics();
    const auto unpainted = pl::Walk(line, b->buffer, g, kTab, false);
    const int32_t length = line.length();
    auto checkWidths = [&](const std::vector<pl::Run>& runs, const char* when, int32_t step, int32_t edges) {
      int failures = 0;
      for (int32_t n = 0; n <= length + 1 && failures < 5; n += (n < edges || n > length - edges ? 1 : step)) {
        const double expected = pl::WidthTo(runs, line, b->buffer, g, n);
        const double measured = line.TextWidth(b->buffer, g, false, n);
        // Single-precision sums: a few thousandths of a pixel apart at most.
        if (std::fabs(measured - expected) > 0.02) {
          ADD_FAILURE() << when << ": width to " << n << " is " << measured << ", walked " << expected;
          ++failures;
        }
      }
    };
    checkWidths(unpainted, "before a paint", 97, 20);  // each measured from the start, run by run
    line.Paint(b->buffer, g, 0, 20, kInk, false, -1, 0, true);
    const auto runs = pl::Walk(line, b->buffer, g, kTab);
    checkWidths(runs, "after a paint", 1, 0);

    const double total = runs.back().start + runs.back().width;
    int ambiguous = 0, failures = 0;
    for (double x = -3; x <= total + 20 && failures < 5; x += (x < 300 || x > total - 300 ? 1 : 3)) {
      if (pl::DistanceToBorder(runs, x) < 0.02) {
        ++ambiguous;
        continue;
      }
      const pl::Run& expected = runs[pl::RunAt(runs, x)];
      auto found = line.LocalSegmentForXPos(static_cast<int32_t>(x));
      if (!found) {
        ADD_FAILURE() << "x " << x << ": no run";
        ++failures;
        continue;
      }
      const bool same = found->offset() == expected.offset && found->length() == expected.length &&
                        found->Type == expected.kind &&
                        (expected.kind != TextSegment::KindPlaceholder || found == expected.segment);
      if (!same) {
        ADD_FAILURE() << "x " << x << ": run at " << found->offset() << "+" << found->length() << " kind "
                      << found->Type << ", walked " << expected.offset << "+" << expected.length << " kind "
                      << expected.kind;
        ++failures;
      }
      // A placeholder hit keeps the width of its box, which a drag over it reads.
      if (found->Type == TextSegment::KindPlaceholder) {
        EXPECT_DOUBLE_EQ(found->width, expected.width);
      }
    }
    EXPECT_LT(ambiguous, 100);
    // Every placeholder carries the width of its box after a paint, wherever the picture showed.
    for (const pl::Run& run : runs) {
      if (!run.segment) continue;
      EXPECT_DOUBLE_EQ(run.segment->width, run.width) << "placeholder at " << run.offset;
    }
  }
}

// The line painted scrolled to the start, across the first mark, the middle and the end, with a
// placeholder selected whole and one in part: the same pixels as its paint walked from the start
// (without leading blanks to skip, nothing is skipped) and as a line made afresh and painted there.
TEST(TextLinePlaceholders, PaintedScrolledAnywhereAsWalkedFromTheStartAndAsAFreshLine) {
  auto definition = pl::Definition();
  ASSERT_TRUE(definition);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto b = Build(c, *definition);
    auto fresh = Build(c, *definition);
    TextLine& line = *b->line;
    const int w = 300;
    auto scratch = std::make_shared<Picture>(w, 40, 32);
    const auto runs = pl::Walk(line, b->buffer, scratch->Graphics(), kTab);
    const double total = runs.back().start + runs.back().width;
    // The selection: the first placeholder past the middle whole, and the start of the next.
    int32_t selStart = -1, selLength = 0;
    for (size_t i = runs.size() / 2; i < runs.size(); ++i) {
      if (!runs[i].segment) continue;
      selStart = runs[i].offset;
      selLength = runs[i].length + 2;
      break;
    }
    const double firstMark = runs.size() > 64 ? runs[64].start : 0;
    for (double scroll : {0.0, firstMark - w / 2.0, total / 2, total - w + 40}) {
      if (scroll < 0) continue;
      auto paint = [&](TextLine& l, const GapBuffer& buffer, bool drawLeadingBlanks) {
        auto picture = std::make_shared<Picture>(w, 40, 32);
        picture->Graphics().ForeColor(Color::FromRGB(0xFFFFFF));
        picture->Graphics().FillRect(0, 0, w, 40);
        l.Paint(buffer, picture->Graphics(), -scroll, 25, kInk, false, selStart, selLength, drawLeadingBlanks);
        return picture;
      };
      // Painted once first, so the second paint has every width and mark sum to step over.
      paint(line, b->buffer, true);
      auto stepped = paint(line, b->buffer, true);
      auto walked = paint(line, b->buffer, false);
      auto made = paint(*fresh->line, fresh->buffer, true);
      EXPECT_TRUE(SamePixels(*stepped, *walked)) << "scrolled to " << scroll;
      EXPECT_TRUE(SamePixels(*stepped, *made)) << "scrolled to " << scroll;
      EXPECT_NEAR(line.TotalWidth(), total, 1.0);
    }
  }
}
