/*
 * Answers each resource request of the rich-text document from a per-page table of fetches keyed
 * by resource type and absolute address. Transfers go through HTTPSocket, at most kAtOnce at a
 * time, and the rest wait in a queue. A data: address is decoded on the spot. When the next page
 * is shown, whatever the old page fetched from the network is copied into a size-bounded store
 * ordered by last use, so Resource can later answer from it without a transfer. Finished fetches
 * are collected, and a single-shot timer hands them to Arrived in one batch. ShowPage must come
 * first: while the page address is empty, every answer is blank.
 */
#include "framework/HTMLResources.h"

#include "framework/HTTPSocket.h"
#include "framework/Unhandled.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace {

// Arrivals this close together are handed over at once, so that the page is laid out once for them.
constexpr int kGatherMilliseconds = 100;

bool IsPicture(int type) { return type == QTextDocument::ImageResource; }

int64_t MaximumSize(int type) {
  return IsPicture(type) ? HTMLResources::kPictureMaximumSize : HTMLResources::kStyleSheetMaximumSize;
}

// An invalid or empty size fails, as does one past either side limit or the total pixel limit:
// 4096 by 1024 is exactly 4194304 pixels and passes, while 4096 by 1025 fails.
bool WithinPictureBounds(QSize size) {
  return size.isValid() && !size.isEmpty() && size.width() <= HTMLResources::kPictureMaximumSide &&
         size.height() <= HTMLResources::kPictureMaximumSide &&
         int64_t(size.width()) * size.height() <= HTMLResources::kPictureMaximumPixels;
}

// The picture is measured before it is decoded, so a small file that claims a huge picture never
// takes the memory it claims. A picture whose size cannot be told first is not decoded.
QVariant DecodedPicture(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The buffer carries no file name, so the format can only come from the bytes.
  reader.setDecideFormatFromContent(true);
  // Only the header is read here. A format that cannot tell its size gives an invalid size, which
  // this check refuses.
  if (!WithinPictureBounds(reader.size())) return {};
  QImage image;
  // The decoded image is checked again, since the header's claim and the real size need not agree.
  if (!reader.read(&image) || !WithinPictureBounds(image.size())) return {};
  return image;
}

// Nothing when the bytes are no resource of the type.
QVariant Decoded(int type, const QByteArray& bytes) {
  if (IsPicture(type)) return DecodedPicture(bytes);
  QStringDecoder decoder(QStringDecoder::Utf8);  // drops a byte-order mark
  // Style sheets are read as UTF-8 whatever charset they declare.
  return QString(decoder.decode(bytes));
}

int64_t Cost(const QVariant& value) {
  // The cost stands for memory use: the image's pixel bytes, or two bytes per UTF-16 unit of a
  // string, so a 1000-character sheet costs 2000.
  if (value.userType() == QMetaType::QImage) return value.value<QImage>().sizeInBytes();
  return int64_t(value.toString().size()) * 2;
}

// The bytes a data: address carries; nothing when it is malformed or holds more than limit.
std::optional<QByteArray> Payload(const QUrl& address, int64_t limit) {
  // Without its scheme the address reads header,data, for example image/png;base64,AAAA. The
  // header ends at the first comma.
  QByteArray text = address.toEncoded(QUrl::RemoveScheme);
  qsizetype comma = text.indexOf(',');
  if (comma < 0) return std::nullopt;
  QByteArray header = QByteArray::fromPercentEncoding(text.left(comma)).trimmed().toLower();
  QByteArray data = QByteArray::fromPercentEncoding(text.mid(comma + 1));
  // Base64 is undone after percent-decoding, and the limit below applies to the bytes that result.
  if (header.endsWith(";base64")) data = QByteArray::fromBase64(data);
  if (data.size() > limit) return std::nullopt;
  return data;
}

}  // namespace

struct HTMLResources::State {
  enum class Stage { Waiting, Running, Done, Failed };
  // One resource of the current page, from its first request to its end. names holds every form of
  // the address the document used, so each form gets its own Arrival.
  struct Fetch {
    int type = 0;
    QString address;
    bool inlined = false;  // a data: address
    std::vector<QUrl> names;
    Stage stage = Stage::Waiting;
    QVariant value;
    int64_t cost = 0;
    std::unique_ptr<HTTPSocket> socket;
  };
  // A decoded resource carried over from an earlier page. used is a stamp from uses, and a larger
  // stamp means more recent use.
  struct Kept {
    QVariant value;
    int64_t cost = 0;
    uint64_t used = 0;
  };
  using Key = std::pair<int, QString>;

  explicit State(HTMLResources& o) : owner(o) {
    gather.setSingleShot(true);
    gather.setInterval(kGatherMilliseconds);
    // Deliver runs from the event loop under the guard, so an exception thrown by Arrived does not
    // pass into Qt.
    QObject::connect(&gather, &QTimer::timeout, &gather, [this] { Unhandled::RunGuarded([&] { Deliver(); }); });
  }

  HTMLResources& owner;
  QUrl page;
  // Fetches sit in map nodes, which never move, so the pointers in waiting and in the socket
  // handlers stay valid until ShowPage clears both.
  std::map<Key, Fetch> fetches;  // the page's; destroying one ends its transfer
  std::deque<Fetch*> waiting;
  int running = 0;
  // Sum of the costs of the page's decoded pictures, measured against kPagePictureBytes.
  int64_t pictureBytes = 0;
  std::map<Key, Kept> kept;
  int64_t keptBytes = 0;
  uint64_t uses = 0;
  std::vector<Arrival> arrived;
  QTimer gather;

  // Whether the page has room for it; a picture past the page's budget stays blank.
  bool Take(Fetch& f, QVariant value) {
    int64_t cost = Cost(value);
    if (IsPicture(f.type)) {
      // With 60 MB already taken, a 5 MB picture would make 65 MB, past the 64 MB budget, so it
      // fails. A smaller picture later may still fit.
      if (pictureBytes + cost > kPagePictureBytes) {
        f.stage = Stage::Failed;
        return false;
      }
      pictureBytes += cost;
    }
    f.stage = Stage::Done;
    f.value = std::move(value);
    f.cost = cost;
    return true;
  }

  void Keep(const Key& key, const QVariant& value, int64_t cost) {
    // A value larger than the whole store is never kept, so the loop below can never evict
    // everything to make room for it.
    if (cost > kKeptBytes) return;
    auto [it, fresh] = kept.try_emplace(key);
    // Replacing an entry first takes back its old cost, so keptBytes stays the sum over kept.
    if (!fresh) keptBytes -= it->second.cost;
    it->second = {value, cost, ++uses};
    keptBytes += cost;
    // The smallest stamp goes first. The entry just stored has the largest stamp, and its cost
    // fits, so the loop ends before it would be reached.
    while (keptBytes > kKeptBytes) {
      auto oldest = std::min_element(kept.begin(), kept.end(),
                                     [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
      keptBytes -= oldest->second.cost;
      kept.erase(oldest);
    }
  }

  void StartWaiting() {
    // Queue order, up to kAtOnce at once. Ended calls this after every end, so the next waiting
    // fetch takes the freed slot.
    while (running < kAtOnce && !waiting.empty()) {
      Fetch& f = *waiting.front();
      waiting.pop_front();
      Start(f);
    }
  }

  void Start(Fetch& f) {
    f.stage = Stage::Running;
    ++running;
    f.socket = std::make_unique<HTTPSocket>();
    HTTPSocket& socket = *f.socket;
    socket.Timeout = owner.Timeout;
    socket.Deadline = owner.Deadline;
    socket.MaximumSize = MaximumSize(f.type);
    // A redirect cannot carry a fetch to another host or port.
    socket.RedirectsStayOnHost = true;
    // The socket belongs to the fetch, and a destroyed socket's posted events are dropped, so this
    // pointer is not used after the map is cleared.
    Fetch* fetch = &f;
    socket.PageReceived = [this, fetch](const std::string&, int status, const HTTPHeaders&, const std::string& body) {
      // An answer outside 2xx gives an invalid value, which Ended takes as a failure.
      bool answered = status >= 200 && status <= 299;
      Ended(*fetch, answered ? Decoded(fetch->type, QByteArray::fromStdString(body)) : QVariant());
    };
    socket.Error = [this, fetch](int, const std::string&) { Ended(*fetch, {}); };
    socket.Get(f.address.toStdString());
  }

  // Runs inside the socket's own event, which lets the socket go.
  void Ended(Fetch& f, QVariant value) {
    --running;
    f.socket.reset();
    if (value.isValid() && Take(f, std::move(value))) {
      // One arrival for each name the document used for this resource.
      for (const QUrl& name : f.names) arrived.push_back({f.type, name, f.value});
      // Only an idle timer is started, so the first arrival fixes when the batch goes out. Later
      // ones within 100 ms join it and do not push it back.
      if (!gather.isActive()) gather.start();
    } else {
      f.stage = Stage::Failed;
    }
    StartWaiting();
  }

  void Deliver() {
    std::vector<Arrival> list;
    // arrived is emptied before the handler runs, so anything that arrives during the handler goes
    // into the next batch.
    list.swap(arrived);
    if (!list.empty() && owner.Arrived) owner.Arrived(list);
  }
};

HTMLResources::HTMLResources() : mState(std::make_unique<State>(*this)) {}

HTMLResources::~HTMLResources() = default;

QVariant HTMLResources::Blank(int type) {
  // A style sheet is stood in for by an empty byte array, which still counts as an answer.
  if (!IsPicture(type)) return QVariant(QByteArray());
  QImage blank(1, 1, QImage::Format_ARGB32);
  blank.fill(Qt::transparent);
  return blank;
}

void HTMLResources::ShowPage(const std::string& url) {
  State& s = *mState;
  // Network fetches that finished are saved before the page's fetches end. data: ones are not
  // saved, since their address carries them.
  for (auto& [key, f] : s.fetches)
    if (f.stage == State::Stage::Done && !f.inlined) s.Keep(key, f.value, f.cost);
  s.waiting.clear();
  // Destroying the fetches destroys their sockets and ends their transfers. The queue was cleared
  // first because it points into this map.
  s.fetches.clear();
  // Destroyed sockets never reach Ended, so the count is reset here.
  s.running = 0;
  s.pictureBytes = 0;
  s.arrived.clear();
  s.gather.stop();
  s.page = QUrl(QString::fromStdString(url)).adjusted(QUrl::RemoveFragment);
  // Only an https page gets resources. Any other address, "" included, leaves page empty.
  if (s.page.scheme() != "https") s.page.clear();
}

QVariant HTMLResources::Resource(int type, const QUrl& name) {
  State& s = *mState;
  // Only pictures and style sheets are fetched. Every other type is answered blank.
  bool known = IsPicture(type) || type == QTextDocument::StyleSheetResource;
  if (!known || s.page.isEmpty()) return Blank(type);
  // A relative address (a bare path included) is the page's site's, never a local file.
  QUrl address = s.page.resolved(name).adjusted(QUrl::RemoveFragment);
  bool inlined = address.scheme() == "data";
  if (!inlined && (!address.isValid() || address.scheme() != "https" || !HTTPSocket::SameServer(address, s.page)))
    return Blank(type);
  State::Key key{type, address.toString(QUrl::FullyEncoded)};
  if (auto found = s.fetches.find(key); found != s.fetches.end()) {
    State::Fetch& f = found->second;
    // A pending fetch learns each new form of the name, so its arrival reaches the document under
    // that form too. A failed one stays blank for the rest of the page.
    if (f.stage == State::Stage::Done) return f.value;
    if (f.stage != State::Stage::Failed && std::find(f.names.begin(), f.names.end(), name) == f.names.end())
      f.names.push_back(name);
    return Blank(type);
  }
  // The limit counts every key the page has, including failed and data: ones.
  if (s.fetches.size() >= size_t(kPageLimit)) return Blank(type);
  State::Fetch& f = s.fetches[key];
  f.type = type;
  f.address = key.second;
  f.inlined = inlined;
  f.names.push_back(name);
  if (inlined) {
    std::optional<QByteArray> payload = Payload(address, MaximumSize(type));
    QVariant value = payload ? Decoded(type, *payload) : QVariant();
    if (value.isValid() && s.Take(f, std::move(value))) return f.value;
    f.stage = State::Stage::Failed;
    return Blank(type);
  }
  if (auto k = s.kept.find(key); k != s.kept.end()) {
    // A kept hit is stamped as just used. It still has to fit the page's picture budget in Take.
    k->second.used = ++s.uses;
    return s.Take(f, k->second.value) ? f.value : Blank(type);
  }
  // The answer stays blank until Arrived delivers the fetched resource.
  s.waiting.push_back(&f);
  s.StartWaiting();
  return Blank(type);
}
