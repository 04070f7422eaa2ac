// Whether a warning is said again: per wave within its interval, per object
// within a minute, on the set tick count and across the counter's wrap.
#include <gtest/gtest.h>

#include "guidance/detection/approach_controller.h"
#include "guidance/detection/detector.h"
#include "support/test_clocks.h"

namespace {

using vxtest::TestTick;

VX_DETECTED_OBJ Object(uint64_t cookie) {
  VX_DETECTED_OBJ o;
  o.source = VX_DETECT_TAG_MPOI;
  o.cookie = cookie;
  o.distance = 500;
  return o;
}

// One step of a script: after `after` ms, is `wave` for object `cookie` said?
struct Step {
  uint32_t after;
  const char16_t* wave;
  uint64_t cookie;
  uint32_t repeat;
  bool said;
};

void Play(uint32_t start, const std::vector<Step>& steps) {
  vxtest::FixedClocks clocks(start);
  CApproachController c;
  for (size_t i = 0; i < steps.size(); ++i) {
    TestTick() += steps[i].after;
    EXPECT_EQ(c.NeedToSay(steps[i].wave, Object(steps[i].cookie), steps[i].repeat), steps[i].said)
        << "step " << i << " at tick " << TestTick();
  }
}

const uint64_t kCameraA = uint64_t(72) << 48 | 1, kCameraB = uint64_t(72) << 48 | 2, kSign = uint64_t(70) << 48 | 3;

// Each script runs from an ordinary tick and from one just before the
// counter wraps, where every interval straddles the wrap.
class ApproachController : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ApproachController, SameWaveTwoObjectsByItsInterval) {
  Play(GetParam(), {{0, u"CAMERA", kCameraA, 5000, true},
                    {10000, u"CAMERA", kCameraB, 5000, true},  // 10 s later: both said
                    {0, u"CAMERA", kCameraA, 5000, false}});
  Play(GetParam(), {{0, u"CAMERA", kCameraA, 5000, true},
                    {4000, u"CAMERA", kCameraB, 5000, false},  // within 5 s: only the first
                    {1000, u"CAMERA", kCameraB, 5000, true}});
}

TEST_P(ApproachController, OneObjectOnceAMinute) {
  Play(GetParam(), {{0, u"CAMERA", kCameraA, 5000, true},
                    {30000, u"CAMERA", kCameraA, 5000, false},   // seen again 30 s later
                    {31000, u"CAMERA", kCameraA, 5000, true}});  // 61 s after it was said
  // An object refused is not remembered anew: the minute counts from its
  // announcement, and another wave does not say it either.
  Play(GetParam(), {{0, u"CAMERA", kCameraA, 5000, true},
                    {59000, u"OTHER", kCameraA, 15000, false},
                    {1001, u"OTHER", kCameraA, 15000, true}});
}

TEST_P(ApproachController, WavesAreIndependent) {
  Play(GetParam(), {{0, u"CAMERA", kCameraA, 5000, true},
                    {100, u"SIGN", kSign, 15000, true},
                    {100, u"SIGN", kCameraB, 15000, false},
                    {14900, u"SIGN", kCameraB, 15000, true}});
}

TEST_P(ApproachController, SpeedingOnceAMinute) {
  // The speeding warning is one object (cookie 0) on a 5 s interval.
  Play(GetParam(), {{0, u"warnhighspeed", 0, 5000, true},
                    {6000, u"warnhighspeed", 0, 5000, false},
                    {50000, u"warnhighspeed", 0, 5000, false},
                    {4001, u"warnhighspeed", 0, 5000, true}});
}

INSTANTIATE_TEST_SUITE_P(Ticks, ApproachController, ::testing::Values(1000000u, 0xFFFFFFFFu - 2500u));

TEST(ApproachControllerMemory, ObjectsAreForgottenAfterAMinute) {
  vxtest::FixedClocks clocks(0xFFFFFFFFu - 30000u);
  CApproachController c;
  for (uint64_t k = 1; k <= 5; ++k) EXPECT_TRUE(c.NeedToSay(u"w", Object(k), 0));
  EXPECT_EQ(c.RememberedObjects(), 5u);
  TestTick() += 60001;  // past the wrap
  EXPECT_TRUE(c.NeedToSay(u"w", Object(99), 0));
  EXPECT_EQ(c.RememberedObjects(), 1u);
}

}  // namespace
