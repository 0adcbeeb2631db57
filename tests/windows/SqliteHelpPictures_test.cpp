// The help window's pages with their pictures and style sheets: what comes from the page's own
// site is drawn after the page has shown, what comes from anywhere else (another site, plain http,
// a local file) or breaks a bound stays blank, and leaving a page ends what it was still fetching.
#include "HelpTesting.h"

#include "framework/HTMLResources.h"

#include <QBuffer>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>

using ::testing::UnorderedElementsAre;

namespace {

const QColor kBlue(0, 0, 200);
const QColor kGreen(0, 160, 0);
const QColor kOrange(255, 128, 0);
const QColor kRed(255, 0, 0);

// A picture of one colour, as PNG bytes.
std::string Png(int width, int height, const QColor& colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Magenta text: what the tint style sheet makes of a paragraph of class "tinted".
const char* kTint = "p.tinted { color: #c800c8; font-size: 28px; font-weight: bold }";
bool Tinted(QRgb p) { return qRed(p) > 150 && qBlue(p) > 150 && qGreen(p) < 80; }

int Count(const QImage& image, const std::function<bool(QRgb)>& match) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += match(image.pixel(x, y)) ? 1 : 0;
  return n;
}
int Count(const QImage& image, const QColor& colour) {
  return Count(image, [rgb = colour.rgb()](QRgb p) { return p == rgb; });
}
// Where the colour is drawn.
QRect Area(const QImage& image, const QColor& colour) {
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour.rgb()) area |= QRect(x, y, 1, 1);
  return area;
}

// Runs the test from inside folder, so that a path taken from the working folder would find its files.
class WorkingFolder {
public:
  explicit WorkingFolder(const std::string& folder) : mBefore(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() { std::filesystem::current_path(mBefore); }

private:
  std::filesystem::path mBefore;
};

}  // namespace

class HelpPicturesTest : public HelpTest {
protected:
  void SetUp() override {
    HelpTest::SetUp();
    server.Serve("/lang.html", HttpReply::Body("<html><body><h1>SQL As Understood By SQLite</h1></body></html>"));
  }

  static QTextBrowser* Browser() { return qobject_cast<QTextBrowser*>(View().NativeWidget()); }
  // The page as it is drawn now.
  static QImage Screen() { return Browser()->viewport()->grab().toImage(); }
  // Where the text starts on the page as drawn now.
  static QRect TextPlace(const std::string& text) {
    QTextCursor found = Browser()->document()->find(QString::fromStdString(text));
    if (found.isNull()) throw std::runtime_error("no text " + text);
    found.setPosition(found.selectionStart());
    return Browser()->cursorRect(found);
  }
  static bool WaitForColour(const QColor& colour, int pixels) {
    return WaitUntil([&] { return Count(Screen(), colour) == pixels; });
  }
  // Time for whatever is still on its way to be drawn.
  static void Settle() { UiEvents::Process(400); }
};

TEST_F(HelpPicturesTest, APageShowsAtOnceAndItsPicturesAndStyleSheetFollowFromItsSite) {
  QByteArray inline64 = QByteArray::fromStdString(Png(12, 12, kOrange)).toBase64();
  server.Serve("/docs/pictures.html",
               HttpReply::Body("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style/tint.css\">"
                               "</head><body><p class=\"tinted\">Tinted words</p>"
                               "<p>A picture: <img src=\"images/green.png\"> and one inside the page: "
                               "<img src=\"data:image/png;base64," +
                               inline64.toStdString() + "\"></p><p>Words below.</p>"
                               "<table cellpadding=\"20\"><tr><td background=\"images/tile.png\">In a cell</td></tr>"
                               "</table></body></html>"));
  // The pictures come slowly, a byte at a time, so that they arrive well after the page has shown.
  auto slowly = [](const std::string& body) {
    HttpReply reply = HttpReply::Body(body);
    reply.delivery = HttpReply::Delivery::Trickle;
    reply.trickleMilliseconds = 5;
    return reply;
  };
  server.Serve("/docs/images/green.png", slowly(Png(40, 40, kGreen)));
  server.Serve("/docs/images/tile.png", slowly(Png(8, 8, kBlue)));
  server.Serve("/docs/style/tint.css", HttpReply::Body(kTint));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("");
    Help().LoadPage(server.Url("/docs/pictures.html"));
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(Shows("Tinted words"));
    EXPECT_EQ(Count(Screen(), kGreen), 0);
    EXPECT_EQ(Count(Screen(), kBlue), 0);
    ASSERT_TRUE(WaitForColour(kGreen, 40 * 40));
    // Its line has grown to hold it: it is drawn over no text.
    QRect picture = Area(Screen(), kGreen);
    EXPECT_GT(picture.top(), TextPlace("Tinted words").bottom());
    EXPECT_GT(TextPlace("Words below.").top(), picture.bottom());
    // A picture the markup gives as a background is drawn too.
    ASSERT_TRUE(WaitUntil([] { return Count(Screen(), kBlue) > 1000; }));
    ASSERT_TRUE(WaitUntil([] { return Count(Screen(), Tinted) > 50; }));
    EXPECT_EQ(Count(Screen(), kOrange), 12 * 12);

    // Another page has none of them; back on this one they are all there at once, not fetched again.
    ClickTool("LangRefButton");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Count(Screen(), kGreen), 0);
    EXPECT_EQ(Count(Screen(), Tinted), 0);
    ClickTool("BackButton");
    QImage back = Screen();
    EXPECT_EQ(Count(back, kGreen), 40 * 40);
    EXPECT_EQ(Count(back, kOrange), 12 * 12);
    EXPECT_GT(Count(back, kBlue), 1000);
    EXPECT_GT(Count(back, Tinted), 50);
    for (const char* path : {"/docs/images/green.png", "/docs/images/tile.png", "/docs/style/tint.css"})
      EXPECT_EQ(server.RequestCount(path), 1) << path;
    if (const char* folder = std::getenv("ORVANE_SNAPSHOTS"))
      Help().NativeWidget()->grab().save(QString(folder) + "/HelpWindow pictures.png");
  });
}

TEST_F(HelpPicturesTest, AStyleSheetThatArrivesAfterThePageKeepsThePlaceShown) {
  std::string filler;
  for (int i = 0; i < 200; ++i) filler += "<p>Paragraph " + std::to_string(i) + "</p>";
  server.Serve("/long.html", HttpReply::Body("<html><head><link rel=\"stylesheet\" type=\"text/css\" "
                                             "href=\"tint.css\"></head><body>" +
                                             filler + "<a name=\"end\"></a><p class=\"tinted\">The end</p>" + filler +
                                             "</body></html>"));
  server.Serve("/tint.css", HttpReply::Body(kTint));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/long.html#end");
    ASSERT_TRUE(Loaded());
    QScrollBar* bar = Browser()->verticalScrollBar();
    EXPECT_GT(bar->value(), 0);
    // The place shown is still the end paragraph once the sheet has coloured it.
    ASSERT_TRUE(WaitUntil([] { return Count(Screen(), Tinted) > 50; }));
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(server.RequestCount("/tint.css"), 1);
  });
}

TEST_F(HelpPicturesTest, PicturesFromElsewhereOrPastTheirBoundsStayBlank) {
  LocalHttpsServer other;
  other.Serve("/elsewhere.png", HttpReply::Body(Png(10, 10, kRed)));
  std::string red = Png(10, 10, kRed);
  std::string padded = red + std::string(size_t(HTMLResources::kPictureMaximumSize), '\0');
  HttpReply unannounced = HttpReply::Body(padded);
  unannounced.announceLength = false;
  const std::string port = std::to_string(server.Port());
  struct Case {
    std::string what, source;
  } cases[] = {
      {"larger than its bound", "/big.png"},
      {"larger than its bound, no length announced", "/big-unannounced.png"},
      {"more pixels on a side than its bound", "/wide.png"},
      {"another site's (another port)", other.Url("/elsewhere.png")},
      {"another site's (another host name)", "https://localhost:" + port + "/localhost.png"},
      {"redirected to another site", "/moved.png"},
      {"plain http", "http://127.0.0.1:" + port + "/plain.png"},
      {"not a picture", "/broken.png"},
      {"not on the server", "/missing.png"},
  };
  server.Serve("/big.png", HttpReply::Body(padded));
  server.Serve("/big-unannounced.png", unannounced);
  server.Serve("/wide.png", HttpReply::Body(Png(HTMLResources::kPictureMaximumSide + 1, 2, kRed)));
  server.Serve("/localhost.png", HttpReply::Body(red));
  server.Serve("/moved.png", HttpReply::Redirect(other.Url("/elsewhere.png")));
  server.Serve("/plain.png", HttpReply::Body(red));
  server.Serve("/broken.png", HttpReply::Body("This is no picture."));
  server.Serve("/good.png", HttpReply::Body(Png(20, 20, kGreen)));
  std::string body;
  for (const Case& c : cases) body += "<p>" + c.what + ": <img src=\"" + c.source + "\"></p>";
  server.Serve("/bounds.html", HttpReply::Body("<html><body>" + body + "<p><img src=\"/good.png\"></p></body></html>"));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/bounds.html");
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(WaitForColour(kGreen, 20 * 20));
    for (const char* path :
         {"/big.png", "/big-unannounced.png", "/wide.png", "/moved.png", "/broken.png", "/missing.png"})
      ASSERT_TRUE(WaitUntil([&] { return server.RequestCount(path) == 1; })) << path;
    Settle();
    EXPECT_EQ(Count(Screen(), kRed), 0);
    for (const Case& c : cases) EXPECT_TRUE(Shows(c.what)) << c.what;
    // Nothing went to the other site, nor to this one by another name or without TLS.
    EXPECT_TRUE(other.RequestedPaths().empty());
    EXPECT_EQ(server.RequestCount("/localhost.png"), 0);
    EXPECT_EQ(server.RequestCount("/plain.png"), 0);
  });
}

TEST_F(HelpPicturesTest, APageNeverMakesTheViewShowALocalFile) {
  std::string picture = mFolder / "secret.png", sheet = mFolder / "secret.css";
  TempFolder::Write(picture, Png(10, 10, kRed));
  TempFolder::Write(sheet, kTint);
  WorkingFolder inside(mFolder.Path());
  const std::string names[] = {"file://" + picture, picture, "secret.png", "qrc:/secret.png"};
  std::string body;
  for (const std::string& name : names) body += "<p><img src=\"" + name + "\"></p>";
  std::string head = "<link rel=\"stylesheet\" type=\"text/css\" href=\"file://" + sheet + "\">" +
                     "<link rel=\"stylesheet\" type=\"text/css\" href=\"secret.css\">";
  server.Serve("/local.html", HttpReply::Body("<html><head>" + head + "</head><body><p class=\"tinted\">Shown.</p>" +
                                              body + "<p><img src=\"/good.png\"></p></body></html>"));
  server.Serve("/good.png", HttpReply::Body(Png(20, 20, kGreen)));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/local.html");
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(Shows("Shown."));
    ASSERT_TRUE(WaitForColour(kGreen, 20 * 20));
    Settle();
    QImage screen = Screen();
    EXPECT_EQ(Count(screen, kRed), 0);
    EXPECT_EQ(Count(screen, Tinted), 0);
    // The paths without a scheme are the site's, asked of it alone (which has none of them).
    EXPECT_THAT(server.RequestedPaths(),
                UnorderedElementsAre(picture, "/good.png", "/local.html", "/secret.css", "/secret.png"));
  });
}

TEST_F(HelpPicturesTest, LeavingAPageEndsWhatItWasStillFetching) {
  HttpReply never{200, "", {}, true, HttpReply::Delivery::NeverAnswer};
  server.Serve("/slow.png", never);
  server.Serve("/slow.css", never);
  server.Serve("/waiting.html",
               HttpReply::Body("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"slow.css\"></head><body>"
                               "<p>Words before the picture.</p><img src=\"slow.png\"></body></html>"));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/waiting.html");
    ASSERT_TRUE(Loaded());
    // The page does not wait for what it names.
    EXPECT_TRUE(Shows("Words before the picture."));
    auto bothAsked = [&] { return server.RequestCount("/slow.png") == 1 && server.RequestCount("/slow.css") == 1; };
    ASSERT_TRUE(WaitUntil(bothAsked));
    ASSERT_TRUE(WaitUntil([&] { return server.OpenConnections() == 2; }));
    ClickTool("LangRefButton");
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(WaitUntil([&] { return server.OpenConnections() == 0; }));
    EXPECT_TRUE(Shows("SQL As Understood By SQLite"));
    // Back on the page, its fetches start again, and the program quits while they run.
    ClickTool("BackButton");
    EXPECT_TRUE(Shows("Words before the picture."));
    ASSERT_TRUE(WaitUntil([&] { return server.RequestCount("/slow.png") == 2; }));
  });
}

// A page as a whole is bounded too: no more than its count of pictures and sheets is fetched, the
// ones it names beyond staying blank and never asked for.
TEST_F(HelpPicturesTest, APageFetchesNoMorePicturesThanItsCount) {
  std::string body;
  for (int i = 0; i <= HTMLResources::kPageLimit; ++i) {
    const std::string path = "/many/" + std::to_string(i) + ".png";
    server.Serve(path, HttpReply::Body(Png(4, 4, kGreen)));
    body += "<img src=\"" + path + "\">";
  }
  server.Serve("/many.html", HttpReply::Body("<html><body><p>" + body + "</p></body></html>"));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/many.html");
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(WaitForColour(kGreen, HTMLResources::kPageLimit * 4 * 4));
    Settle();
    EXPECT_EQ(Count(Screen(), kGreen), HTMLResources::kPageLimit * 4 * 4);
    int asked = 0;
    for (int i = 0; i <= HTMLResources::kPageLimit; ++i)
      asked += server.RequestCount("/many/" + std::to_string(i) + ".png");
    EXPECT_EQ(asked, HTMLResources::kPageLimit);
    EXPECT_EQ(server.RequestCount("/many/" + std::to_string(HTMLResources::kPageLimit) + ".png"), 0);
  });
}

// The pictures of one page, decoded, take no more memory than its budget: each as large as a
// picture may be, drawn small, and the one that would pass the budget stays blank.
TEST_F(HelpPicturesTest, APagesPicturesStayWithinItsBudgetOfMemory) {
  const int side = HTMLResources::kPictureMaximumSide;
  const int height = int(HTMLResources::kPictureMaximumPixels / side);
  const int64_t each = int64_t(side) * height * 4;
  const int fit = int(HTMLResources::kPagePictureBytes / each);
  const std::string large = Png(side, height, kGreen);
  ASSERT_LE(int64_t(large.size()), HTMLResources::kPictureMaximumSize);
  std::string body;
  for (int i = 0; i <= fit; ++i) {
    const std::string path = "/large/" + std::to_string(i) + ".png";
    server.Serve(path, HttpReply::Body(large));
    body += "<img width=\"8\" height=\"8\" src=\"" + path + "\"> ";
  }
  server.Serve("/large.html", HttpReply::Body("<html><body><p>" + body + "</p></body></html>"));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/large.html");
    ASSERT_TRUE(Loaded());
    for (int i = 0; i <= fit; ++i)
      ASSERT_TRUE(WaitUntil([&] { return server.RequestCount("/large/" + std::to_string(i) + ".png") == 1; })) << i;
    ASSERT_TRUE(WaitForColour(kGreen, fit * 8 * 8));
    Settle();
    EXPECT_EQ(Count(Screen(), kGreen), fit * 8 * 8) << "one picture past the budget was drawn";
  });
}
