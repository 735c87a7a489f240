// A HUD of 200 widgets (100 images, a third of them radial gauges, 50 fixed labels and 50
// labels whose numbers change every frame): layout + draw-list build time per frame, and heap
// allocations per frame once no label changes.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/packages/UiInputStack.h"
#include "engine/scenes/Runtime.h"

namespace {

using namespace zn;

// A headless run with input and UI only, on a phone-sized screen.
std::unique_ptr<Runtime> MakeRuntime() {
  RuntimeDef def;
  def.width = 2340;
  def.height = 1080;
  def.renderer = def.physics = def.animation = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  auto rt = std::make_unique<Runtime>(def);
  // The scene starts with an empty builder; Hud creates its objects afterwards.
  rt->LoadScene("bench_ui", {});
  return rt;
}

// Members are initialised in the order they are declared, so rt must stay first: the references
// below it are taken from the runtime it owns. It is also destroyed last of them.
struct Hud {
  std::unique_ptr<Runtime> rt = MakeRuntime();
  Scene& scene = rt->scene();
  UiSystem& ui = rt->uiInput()->ui();
  FrameLoop& loop = rt->loop();
  std::vector<Label*> changing;

  Hud() {
    ui.SetScreenSize({2340, 1080});
    GameObject* c = scene.CreateObject("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    // Ten panels of twenty widgets each.
    for (int p = 0; p < 10; ++p) {
      char name[16];
      std::snprintf(name, sizeof name, "Panel%d", p);
      GameObject* panel = scene.CreateObject(name, &c->transform());
      auto* prt = panel->AddComponent<RectTransform>();
      // Spreads five panels across at anchors 0, 0.25, 0.5, 0.75 and 1, in two rows on opposite
      // edges. The pivot copies the anchor, so edge panels grow inwards: p = 9 has both at (1, 1)
      // and stays on screen.
      prt->SetAnchor({(p % 5) / 4.0f, p < 5 ? 0.0f : 1.0f}, {360, 420});
      prt->pivot = prt->anchorMin;
      panel->AddComponent<PanelGroup>()->alpha = 0.9f;
      for (int i = 0; i < 20; ++i) {
        std::snprintf(name, sizeof name, "W%d", i);
        GameObject* w = scene.CreateObject(name, &panel->transform());
        auto* rt = w->AddComponent<RectTransform>();
        // Two columns 180 apart and rows 40 apart, with i / 2 as integer division: i = 13 lands at
        // (180, 240). The last widget ends at (340, 396), inside the 360 by 420 panel.
        rt->SetAnchor({0, 0}, {160, 36}, {(i % 2) * 180.0f, (i / 2) * 40.0f});
        rt->pivot = {0, 0};
        if (i < 10) {
          auto* img = w->AddComponent<UiImage>();
          img->color = Vec4(0.2f, 0.6f, 1.0f, 0.8f);
          // Takes i = 0, 3, 6 and 9, filled to 0.1, 0.4, 0.7 and 1.0.
          if (i % 3 == 0) {
            img->type = UiImage::Type::Filled;
            img->fillAmount = 0.1f * static_cast<float>(i + 1);
          }
        } else {
          auto* l = w->AddComponent<Label>();
          l->fontSize = 28;
          l->raycastTarget = false;
          l->SetText(i < 15 ? "Health" : "0000");
          // Five labels per panel, 50 in all. The list only borrows them, so they must stay in the
          // scene while main runs.
          if (i >= 15) changing.push_back(l);
        }
      }
    }
  }
};

}  // namespace

// Measures in two phases on one HUD: first with new text in the changing labels each frame, then
// with the text held still to count allocations.
int main(int argc, char** argv) {
  auto args = zn::bench::ParseBenchArgs(argc, argv);
  Hud hud;
  hud.loop.RunFrame();
  const int frames = args.quick ? 1 : 600;

  std::vector<double> changingMs, steadyMs;
  changingMs.reserve(static_cast<size_t>(frames));
  // Reserved because steadyMs grows inside the span whose allocations are counted.
  steadyMs.reserve(static_cast<size_t>(frames));
  char buf[32];
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < hud.changing.size(); ++i) {
      // Each label's number rises by 37 per frame, so its text always differs from the last: f =
      // 2, i = 5 gives "79 $".
      std::snprintf(buf, sizeof buf, "%d $", f * 37 + static_cast<int>(i));
      hud.changing[i]->SetText(buf);
    }
    double t0 = zn::bench::Now();
    hud.ui.BuildDrawList();
    changingMs.push_back((zn::bench::Now() - t0) * 1000.0);
  }
  // Same texts every frame from here on: nothing should allocate.
  for (size_t i = 0; i < hud.changing.size(); ++i) hud.changing[i]->SetText("1234 $");
  // Lets the change to the final text work through before counting starts.
  for (int f = 0; f < 3; ++f) hud.loop.RunFrame();
  uint64_t uiAllocs = 0, frameAllocs = 0;
  for (int f = 0; f < frames; ++f) {
    uint64_t before = zn::AllocCounter::Count();
    // Setting the same text again is part of the allocation count but not of the time, which
    // starts below.
    for (size_t i = 0; i < hud.changing.size(); ++i) hud.changing[i]->SetText("1234 $");
    double t0 = zn::bench::Now();
    hud.ui.BuildDrawList();
    steadyMs.push_back((zn::bench::Now() - t0) * 1000.0);
    uiAllocs += zn::AllocCounter::Count() - before;
    // Restarts the count, so the direct build above is not charged to the whole frame.
    before = zn::AllocCounter::Count();
    hud.loop.RunFrame();  // the whole frame, UI included
    frameAllocs += zn::AllocCounter::Count() - before;
  }

  zn::bench::Report("ui_hud200_changing50_layout_draw_p50", zn::bench::Median(changingMs), "ms/frame");
  zn::bench::Report("ui_hud200_changing50_layout_draw_p99", zn::bench::PercentileOf(changingMs, 0.99), "ms/frame");
  zn::bench::Report("ui_hud200_steady_layout_draw_p50", zn::bench::Median(steadyMs), "ms/frame");
  zn::bench::Report("ui_hud200_draw_vertices", static_cast<double>(hud.ui.drawList().vertices.size()), "vertices");
  zn::bench::Report("ui_hud200_draw_commands", static_cast<double>(hud.ui.drawList().commands.size()), "commands");
  zn::bench::Report("ui_hud200_steady_ui_allocations", static_cast<double>(uiAllocs) / frames, "allocs/frame");
  zn::bench::Report("ui_hud200_steady_frame_allocations", static_cast<double>(frameAllocs) / frames, "allocs/frame");
  return 0;
}
