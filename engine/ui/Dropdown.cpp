/*
 * Builds the option list as ordinary UI objects under the canvas and removes them again on Hide. A
 * press and release inside the widget toggles the list; a click on a row goes through SetValue and
 * then Hide, while a click on the blocker goes straight to Hide. The list and blocker are held
 * through weak handles, so the open state follows list_ and needs no separate flag.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace zn {

void Dropdown::SetValue(int index, bool notify) {
  int n = static_cast<int>(options.size());
  // With no options the index becomes 0, which is still out of range, so RefreshCaption checks the
  // range again.
  index = n == 0 ? 0 : ClampInt(index, 0, n - 1);
  bool changed = index != value_;
  value_ = index;
  RefreshCaption();
  // Raised last, so a handler sees the new value and caption.
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshCaption() {
  if (Label* l = caption.get())
    l->SetText(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : "");
}

void Dropdown::OnPointerUp(const PointerEvent&, bool inside) {
  bool click = pressed_ && inside && interactable;
  // Cleared on every release, also a cancelled one, so the next click needs its own press.
  pressed_ = false;
  if (!click) return;
  if (isShown()) Hide();
  else Show();
}

void Dropdown::Show() {
  Hide();
  Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (!canvas || !self) return;
  Scene& s = scene();
  Transform* root = &canvas->transform();

  // A clear full-canvas blocker closes the list when something else is clicked.
  GameObject* blocker = s.CreateObject("Dropdown Blocker", root);
  blocker->AddComponent<RectTransform>()->SetStretch();
  blocker->AddComponent<UiImage>()->color = Vec4(0.0f);
  blocker->AddComponent<Button>()->onClick.Subscribe(this, [this] { Hide(); });
  blocker_ = blocker;

  GameObject* list = s.CreateObject("Dropdown List", root);
  auto* rt = list->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = Vec2(0.0f);
  rt->pivot = Vec2(0.0f);
  // Converts the widget's size to canvas pixels, because the list hangs directly under the canvas:
  // a screen scale of 1.5 on a canvas at 0.75 doubles the width.
  float scale = self->screenScale() / std::max(canvas->scaleFactor(), 1e-6f);
  Vec2 width = self->size() * scale;
  rt->sizeDelta = {width.x, itemHeight * static_cast<float>(options.size())};
  RectTransform* canvasRect = canvas->gameObject().GetComponent<RectTransform>();
  UiRect r = self->screenRect();
  // The widget's bottom-left screen corner, as y grows downward; the list's top-left pivot lands
  // on it.
  rt->anchoredPosition = canvasRect ? canvasRect->ScreenToLocal({r.min.x, r.max.y}) : Vec2(0.0f);
  list->AddComponent<UiImage>()->color = listColor;
  for (size_t i = 0; i < options.size(); ++i) {
    std::string name = "Item ";
    name += std::to_string(i);
    GameObject* item = s.CreateObject(std::move(name), &list->transform());
    auto* irt = item->AddComponent<RectTransform>();
    irt->anchorMin = {0.0f, 0.0f};
    irt->anchorMax = {1.0f, 0.0f};
    irt->pivot = {0.5f, 0.0f};
    irt->sizeDelta = {-8.0f, itemHeight - 4.0f};
    // Rows keep a 4 pixel gap: at itemHeight 60, row 2 starts at 122 and is 56 high.
    irt->anchoredPosition = {0.0f, itemHeight * static_cast<float>(i) + 2.0f};
    item->AddComponent<UiImage>()->color = static_cast<int>(i) == value_ ? itemColor * 1.4f : itemColor;
    int index = static_cast<int>(i);
    item->AddComponent<Button>()->onClick.Subscribe(this, [this, index] {
      SetValue(index);
      Hide();
    });
    GameObject* text = s.CreateObject("Text", &item->transform());
    text->AddComponent<RectTransform>()->SetStretch(12.0f);
    auto* label = text->AddComponent<Label>();
    label->SetText(options[i]);
    label->fontSize = itemFontSize;
    label->color = textColor;
    label->raycastTarget = false;
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (GameObject* l = list_.get()) {
    l->SetActive(false);
    l->scene().Remove(l);
  }
  if (GameObject* b = blocker_.get()) {
    b->SetActive(false);
    b->scene().Remove(b);
  }
  // Dropping the handles here makes isShown false whenever the removed objects are actually
  // destroyed.
  list_.reset();
  blocker_.reset();
}

}  // namespace zn
