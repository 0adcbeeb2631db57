// CodeEditField: the companions, each made on first read and wired to the control (the caret timer
// with the buffer, message subscriptions for the line table and the highlighter), and the
// class-wide marker pictures, built once per process.
#include "editor/control/CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/control/CharSelectionManager.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/highlight/LineHighlighter.h"
#include "editor/model/EditFieldGlobals.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/ModifiedLineRange.h"
#include "editor/model/ModifiedLineRangeManager.h"
#include "editor/model/UndoManager.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

std::shared_ptr<GapBuffer> CodeEditField::TextStorage() {
  if (!mTextstorage) {
    mTextstorage = std::make_shared<GapBuffer>();
    caretBlinker = std::make_unique<CaretBlinker>(*this);
  }
  return mTextstorage;
}

std::shared_ptr<LineManager> CodeEditField::lines() {
  if (!mLines) {
    mLines = std::make_shared<LineManager>(TextStorage(), mTabwidth);
    // Queued changed-line ranges must follow lines inserted or removed above them.
    mLines->ChangedLines(modifiedLines());
    MessageCenter::registerForMessage(this, mLines.get());
  }
  return mLines;
}

std::shared_ptr<LineHighlighter> CodeEditField::highlighter() {
  if (!mHighlighter) {
    auto definition = mSyntaxDefinition;
    auto changed = modifiedLines();
    auto buffer = TextStorage();
    auto table = lines();
    // The thread's first slice comes from the event loop, after the subscription below.
    mHighlighter = std::make_shared<LineHighlighter>(*this, definition, changed, buffer, table);
    MessageCenter::registerForMessage(this, mHighlighter.get());
  }
  return mHighlighter;
}

std::shared_ptr<UndoManager> CodeEditField::UndoMgr() {
  if (!mUndomgr) {
    mUndomgr = std::make_shared<UndoManager>();
    mUndomgr->ReadOnly = mReadOnly;
  }
  return mUndomgr;
}

std::shared_ptr<ModifiedLineRangeManager> CodeEditField::modifiedLines() {
  if (!mModifiedlines) mModifiedlines = std::make_shared<ModifiedLineRangeManager>();
  return mModifiedlines;
}

std::shared_ptr<ModifiedLineRange> CodeEditField::VisibleLineRange() {
  if (!mVisibleLineRange) mVisibleLineRange = std::make_shared<ModifiedLineRange>(0, 0);
  return mVisibleLineRange;
}

std::shared_ptr<CharSelectionManager> CodeEditField::HighlightedRanges() {
  if (!mHighlightedranges) mHighlightedranges = std::make_shared<CharSelectionManager>();
  return mHighlightedranges;
}

std::shared_ptr<Picture> CodeEditField::tmpPicture() {
  if (!sharedTmpPicture) sharedTmpPicture = std::make_shared<Picture>(2, 2, 32);
  Graphics& g = sharedTmpPicture->Graphics();
  g.TextFont(mTextFont);
  g.TextSize(mTextSize);
  g.Bold(false);
  g.Italic(false);
  g.Underline(false);
  return sharedTmpPicture;
}

// ---- Class-wide pictures.

namespace {

struct Markers {
  std::function<std::shared_ptr<Picture>(const std::string&)> source;
  std::shared_ptr<Picture> blockStart, blockEnd, blockFolded, bookmark, rightMargin;
};

Markers& ClassPictures() {
  static Markers markers;
  return markers;
}

// Built from the bundle picture whose left half is the marker and right half its mask; while the
// file is missing the marker is nil and the next read tries again.
std::shared_ptr<Picture> Marker(std::shared_ptr<Picture>& slot, const std::string& name,
                                std::shared_ptr<Picture> (*bundle)()) {
  if (!slot) {
    const auto& source = ClassPictures().source;
    slot = EditFieldGlobals::loadMaskedPicture(source ? source(name) : bundle());
  }
  return slot;
}

}  // namespace

std::shared_ptr<Picture> CodeEditField::BlockStartImage() {
  return Marker(ClassPictures().blockStart, "blockStartMarker", &blockStartMarker);
}

std::shared_ptr<Picture> CodeEditField::BlockEndImage() {
  return Marker(ClassPictures().blockEnd, "blockEndMarker", &blockEndMarker);
}

std::shared_ptr<Picture> CodeEditField::BlockFoldedImage() {
  return Marker(ClassPictures().blockFolded, "blockFoldedMarker", &blockFoldedMarker);
}

std::shared_ptr<Picture> CodeEditField::BookmarkImage() {
  return Marker(ClassPictures().bookmark, "bookmarksimg", &bookmarksimg);
}

// One red pixel, mostly see-through, stretched into the margin line.
std::shared_ptr<Picture> CodeEditField::RightMarginLineImage() {
  auto& slot = ClassPictures().rightMargin;
  if (!slot) {
    slot = std::make_shared<Picture>(1, 1, 32);
    slot->Graphics().Pixel(0, 0, Color::FromRGB(0xFF0000));
    slot->Mask()->Graphics().Pixel(0, 0, Color::FromRGB(0xAAAAAA));
  }
  return slot;
}

void CodeEditField::SetMarkerSourceForTests(std::function<std::shared_ptr<Picture>(const std::string&)> source) {
  Markers& m = ClassPictures();
  m.source = std::move(source);
  m.blockStart = m.blockEnd = m.blockFolded = m.bookmark = nullptr;
}
