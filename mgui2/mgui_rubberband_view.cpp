#include "mgui2/mgui_rubberband_view.h"

mguiRubberbandView::mguiRubberbandView(int mode_, std::shared_ptr<mguiAdaptor> adaptor_,
                                       std::unique_ptr<mguiHostClient> client_, mguiNavigateView* view)
    : mguiView(mode_, std::move(adaptor_), std::move(client_)), navigate_view(view) {}

bool mguiRubberbandView::handle(const mgui_event& e) {
  last_event = e;
  // Without a drawing state for the tool nothing starts a gesture, and the
  // event goes on to the navigate view.
  return false;
}
