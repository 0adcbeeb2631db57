// CodeEditField: dragging the selected text (with a picture of it) and dropping text. A drop within
// the control that the text came from moves it (one undo step); a drop from another control or
// program copies plain text in. The source forgets its drag as soon as the platform's drag ends,
// however it ends, so a later drop is never taken for a stale move.
#include "editor/control/CodeEditField.h"

#include "editor/control/EditFieldHelpers.h"
#include "editor/model/DataRange.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/TextUnits.h"
#include "framework/Clock.h"
#include "framework/DragItem.h"
#include "framework/FlagScope.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"

#include <algorithm>
#include <cmath>

namespace {

// The drag picture shows at most this many characters.
constexpr int32_t kDragImageChars = 200;

}  // namespace

void CodeEditField::HandleTextDrag(int x, int y) {
  DragTextSelection = std::make_shared<DataRange>(mSelStart, mSelLength);
  auto picture = SelectedTextDragImage();
  DragItem item(*this, x, y, picture->Width(), picture->Height());
  item.Text(SelText());
  DragImage::SetImage(item, picture);
  DragSource = this;
  item.Drag();
  // The platform's drag keeps the release that ends the press: the gesture ends here.
  Dragging = false;
  DragTextOnDrag = false;
  if (DragSource == this) DragSource = nullptr;
  DragTextSelection = nullptr;
  InvalidateAllLines();
  Redraw(false);
}

std::shared_ptr<Picture> CodeEditField::SelectedTextDragImage() {
  std::string s = TextStorage()->getText(mSelStart, std::min(mSelLength, kDragImageChars)) + " ";
  if (mSelLength > kDragImageChars) s += "...";
  Graphics& measure = tmpPicture()->Graphics();
  const int w = std::max(1, std::min(static_cast<int>(std::floor(measure.StringWidth(s + " "))), Width()));
  const int h = std::max(1, measure.StringHeight(s, w));
  auto picture = std::make_shared<Picture>(w, h, 32);
  Graphics& g = picture->Graphics();
  g.TextSize(mTextSize);
  g.TextFont(mTextFont);
  g.DrawString(s, 0, g.TextAscent(), w, false);
  return picture;
}

bool CodeEditField::OnDragEnter(DragItem&, int) {
  SetFocus();
  return false;
}

bool CodeEditField::OnDragOver(int x, int y, DragItem&, int) {
  DragTextPos = CharPosAtXY(x, y);
  // The control the text comes from keeps its selection; a receiving one shows where it would go.
  if (!DragTextSelection) changeSelection(DragTextPos, 0, false);
  CaretState = true;
  Redraw(false);
  return false;
}

void CodeEditField::OnDropObject(DragItem& item, int) {
  if (!item.TextAvailable()) return;
  const bool own = DragSource == this && DragTextSelection;
  // Text moved within the control keeps its line ends; text from elsewhere takes the text's form.
  const std::string text = own ? item.Text() : InLineEndForm(item.Text());
  const auto length = static_cast<int32_t>(TextUnits::CountChars(text));
  // The removal and the insertion of a move are one undo step.
  mCurrentEventID = std::max<int32_t>(1, static_cast<int32_t>(Ticks()));
  {
    FlagScope holding(mIgnorerepaint, FlagScope::Then::Clear);
    const std::shared_ptr<DataRange> range = own ? DragTextSelection : nullptr;
    if (range && range->offset() <= DragTextPos && DragTextPos <= range->EndOffset()) return;
    if (range) Remove(range->offset(), range->length(), false);
    if (!range || DragTextPos < range->offset())
      Insert(DragTextPos, text);
    else
      Insert(DragTextPos - range->length(), text);
    changeSelection(mSelStart, -length, false);
  }
  if (!own) {
    DragTextOnDrag = false;
    DragSource = nullptr;
    DragTextSelection = nullptr;
    InvalidateAllLines();
  }
  SetFocus();
  Redraw(false);
}
