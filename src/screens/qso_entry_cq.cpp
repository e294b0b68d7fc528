// The pause is counted on the loop's one-second timer; while a CQ goes out it does not run.
#include "screens/qso_entry_cq.h"

#include <chrono>

#include "cw/cw_keyer.h"
#include "cw/voice_keyer.h"
#include "data/kvl_ini.h"
#include "screens/qso_entry_cw.h"
#include "station/qso_entry_state.h"
#include "station/radio_link.h"
#include "station/station.h"
#include "station/status_panel.h"

namespace kvl {

void ShowOperating(const QsoEntryContext& p, std::optional<int> cqInSeconds) {
  const EnterSends role = p.entry.enterSends.value_or(EnterSends::Off);
  if (role == EnterSends::Off && !cqInSeconds) {
    p.panel.showOperating(std::nullopt);
    return;
  }
  p.panel.showOperating(OperatingShown{role, cqInSeconds});
}

namespace {

// The CQ goes out as Morse, or in phone as the recording of F1.
bool OnTheAir(const QsoEntryContext& p) { return p.keyer.sending() || p.station.voice.playing(); }
int StopsOf(const QsoEntryContext& p) { return p.keyer.stops() + p.station.voice.stops(); }

// The count while a CQ goes out. The tick that finds it ended (or, for a CQ shorter than a
// second, as a recorded one may be, the first tick after its start) counts down the part of a
// second since it ended, so the pause is never shorter than asked.
int CountOnTheAir(int pause) { return pause + 1; }

// A touch of the dial, as a CW operator gives to centre a caller, keeps the run's frequency.
constexpr std::int64_t TunedAwayHz = 300;

std::optional<std::int64_t> RadioHz(const QsoEntryContext& p) { return p.radio.frequencyFor(p.entry.band); }

}  // namespace

CqRepeat::CqRepeat(const QsoEntryContext& p) : p_(p) {
  if (p.station.kvlIni.operating) pause_ = p.station.kvlIni.operating->cqRepeatSeconds;
}

void CqRepeat::start() {
  if (pause_ <= 0) return;
  running_ = true;
  secondsLeft_ = CountOnTheAir(pause_);
  stopsSeen_ = StopsOf(p_);
  cqHz_ = RadioHz(p_);
  tick_ = p_.station.loop.every(std::chrono::seconds(1), [this] { tick(); });
  show();
}

void CqRepeat::stop() {
  if (!running_) return;
  running_ = false;
  tick_.reset();
  show();
}

void CqRepeat::stopIfTunedAway() {
  if (tunedAway()) stop();
}

bool CqRepeat::tunedAway() const {
  if (!running_ || !cqHz_) return false;
  const std::optional<std::int64_t> now = RadioHz(p_);
  return !now || *now - *cqHz_ > TunedAwayHz || *cqHz_ - *now > TunedAwayHz;
}

std::optional<int> CqRepeat::secondsLeft() const {
  if (!running_ || OnTheAir(p_)) return std::nullopt;
  return secondsLeft_;
}

// The timer stays registered after Esc until the line stops it: a tick removes no timer of its own.
void CqRepeat::tick() {
  if (!running_) return;
  if (StopsOf(p_) != stopsSeen_ || tunedAway()) {
    running_ = false;
    show();
    return;
  }
  if (OnTheAir(p_)) {
    secondsLeft_ = CountOnTheAir(pause_);
  } else if (--secondsLeft_ <= 0) {
    const std::optional<std::string> problem = StartMessage(p_, MessageKey::F1);
    if (problem) p_.station.notices.post(*problem);
    secondsLeft_ = CountOnTheAir(pause_);
  }
  show();
}

void CqRepeat::show() const { ShowOperating(p_, secondsLeft()); }

}  // namespace kvl
