// The trip computer's page texts, published in the language manager's
// runtime table for the page's "@" references.
#include "panels/dialogs/trip_computer_page.h"

#include "foundation/text/wide_string.h"
#include "gui/language/lang_manager.h"
#include "mapview/stores/trip_computer.h"
#include "platform/dialog_runs.h"

namespace {

void Publish(const vxchar* key, const VXString& text) { GetLangManager()->AddString(key, text.c_str()); }

}  // namespace

int ProcessTripComp(void*) {
  const VXRoadComputer* computer = GetRoadComputer();
  // With no trip computer nothing is published, so the cells keep whatever texts they had, and the
  // result is still 1.
  if (computer == nullptr) return 1;
  // Columns: since start, the resettable trip, the total.
  static const int kSets[3] = {VXRoadComputer::kRun, VXRoadComputer::kTrip, VXRoadComputer::kTotal};
  for (int column = 0; column < 3; ++column) {
    const int set = kSets[column];
    VXString key, text;
    // Column numbers in the keys start at 1, so the run set fills "roadcomp_item_1_1" and the
    // total set "roadcomp_item_1_3".
    key.Format(u"roadcomp_item_1_%d", column + 1);
    text.Format(u"%.2lf", computer->distance[set] / 1000);
    Publish(key.c_str(), text);
    key.Format(u"roadcomp_item_2_%d", column + 1);
    const double time = computer->time[set];
    // A zero time gets a fixed text, because the division below would have no finite result.
    text = time == 0 ? VXString(u"0.0") : VXString();
    // Distance over time, times 3.6: a distance of 1500 in a time of 60 gives 25 * 3.6, shown as
    // "90.0".
    if (time != 0) text.Format(u"%.1lf", computer->distance[set] / time * 3.6);
    Publish(key.c_str(), text);
    key.Format(u"roadcomp_item_3_%d", column + 1);
    text.Format(u"%.1lf(%.0lf)", computer->fuel[set], computer->fuel[set] * computer->fuelPrice);
    Publish(key.c_str(), text);
  }
  return 1;
}

void VxRegisterTripCompPage() { VxDialogRunTable().tripComp = &ProcessTripComp; }
