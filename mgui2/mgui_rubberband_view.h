#pragma once
// The drawing view of the map: it gets every mouse event before the navigate
// view and keeps what its current drawing tool uses; what it declines goes on
// to the navigate view, so panning and zooming stay available whatever tool
// is chosen. Tool code 0 is no tool: every event is declined.
#include "mgui2/mgui_view.h"

class mguiNavigateView;

class mguiRubberbandView : public mguiView {
 public:
  // The navigate view is not owned; it gives the view transform that turns
  // the pointer into longitude and latitude.
  mguiRubberbandView(int mode, std::shared_ptr<mguiAdaptor> adaptor, std::unique_ptr<mguiHostClient> client,
                     mguiNavigateView* view);

  // True when the current tool used the event.
  bool handle(const mgui_event& e) override;

  bool gesture_active = false;
  int tool_code = 0;  // 0: no tool
  // Non-zero: line previews are smoothed by the spline ("DrawIsolinePreview"
  // in the settings file).
  int isoline_preview = 0;
  unsigned int rubber_colour = 0xC00000;  // preview lines, 0xRRGGBB
  mguiNavigateView* navigate_view;
  // Pointer motion outside a gesture updates the highlighted chart element.
  bool highlight_tracking = false;
};
