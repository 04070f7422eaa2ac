// The controller's periodic jobs on the process manager: the day/night
// switcher and the info shower (the trip computer and the message manager
// are added by the base).
#include "controller/info_shower.h"
#include "controller/jobs/day_night.h"
#include "controller/main_command.h"
#include "foundation/geometry/sun_times.h"
#include "foundation/time/local_clock.h"
#include "platform/command_interface.h"

int VxWholeHourZone(int minutes) { return int(minutes / 60.0); }

void NightTimer::StartProcess() {
  CVxCommand* c = GetCommandProcessor();
  SYSTEMTIME local{};
  double lat = 0, lon = 0, speed = 0;
  if (c->GetAutoDayight()) {
    VXGetLocalTime(&local);
    if (c->GetLastCarData(lat, lon, speed)) {
      const bool day = IsDay(local, VxWholeHourZone(GetTimeZone()), lat, lon);
      if (day == c->GetNight()) c->SetNight(!day);
    }
  }
  ProcessEnded();
}

NightTimer* GetNightTimer() {
  static NightTimer* timer = new NightTimer();
  return timer;
}

void CMainCommand::InitDayNightSwitcher() {
  if (VXProcessManager* manager = GetProcessManager()) manager->AddProcess(1, 10000, GetNightTimer(), 0, 0.0);
}

void CMainCommand::Initialize() {
  CVxCommand::Initialize();
  if (VXProcessManager* manager = GetProcessManager()) manager->AddProcess(1, 1000, GetInfoShower(), 0, 0.0);
}
