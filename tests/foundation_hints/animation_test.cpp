// The hint windows' animation rule as tables: when a hint animates, with
// which AnimateWindow flags, and which region calls the window makes.
#include "ui/foundation/hints/cxHints.h"

#include "tests/support/foundationenvironment.h"

#include <gtest/gtest.h>

namespace hints_animation_test {

// Compares two functions with tables: HintAnimationRule, which turns a record of facts into an
// animate answer, AnimateWindow flags and two region calls, and EffectiveHintAnimateKind, which
// resolves a kind against the tooltip settings. Each rule case starts from a fresh BaseFacts
// record that animates, and its change function alters just what the case is about, so a different
// result comes from that change. The facts are plain values, so no hint window, clock or system
// setting is involved. The constant is there for its initialiser, which makes the environment call
// without any test asking for it.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

using R = THintRegionCall;

// Tooltip animation on, fade off, automatic kind, a short text, 1000 ms
// since the last hint, AnimateWindow there, Windows XP or later, no screen
// tip.
THintAnimationFacts BaseFacts() {
    // These values animate with AW_VER_POSITIVE: 1000 ms is past the 250 ms limit, 9 characters is
    // below 100, and automatic without fade resolves to kind 2. Changing a value here shifts the
    // meaning of every row below.
    THintAnimationFacts facts;
    facts.Now = 11000;
    facts.LastShown = 10000;
    facts.TextLength = 9;
    facts.AnimateWindowBound = true;
    facts.AnimateKind = cxhaAutomatic;
    facts.TooltipAnimation = true;
    facts.TooltipFade = false;
    facts.WinXPOrLater = true;
    facts.ShowsScreenTip = false;
    return facts;
}

// Gives the enum values readable names, so that a failed comparison prints "Apply" or "Clear"
// instead of a number.
const char* RegionName(R call) { return call == R::Apply ? "Apply" : call == R::Clear ? "Clear" : "None"; }

TEST(HintAnimationRule, Table) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a lambda with a
        // capture would not convert to it.
        void (*change)(THintAnimationFacts&);
        bool animate;
        // Zero in the rows that do not animate, so the rule has to clear the flags too and not
        // just the answer.
        DWORD flags;
        // None in every row that does not animate: the first region call belongs to an animation.
        R before;
        R after;
    } cases[] = {
        {"250 ms since the last hint", [](THintAnimationFacts& f) { f.LastShown = f.Now - 250; }, false, 0, R::None,
         R::Clear},
        {"251 ms since the last hint", [](THintAnimationFacts& f) { f.LastShown = f.Now - 251; }, true,
         AW_VER_POSITIVE | AW_SLIDE, R::Clear, R::Clear},
        {"99 characters", [](THintAnimationFacts& f) { f.TextLength = 99; }, true, AW_VER_POSITIVE | AW_SLIDE,
         R::Clear, R::Clear},
        {"100 characters", [](THintAnimationFacts& f) { f.TextLength = 100; }, false, 0, R::None, R::Clear},
        {"no AnimateWindow", [](THintAnimationFacts& f) { f.AnimateWindowBound = false; }, false, 0, R::None,
         R::Clear},
        {"kind 9", [](THintAnimationFacts& f) { f.AnimateKind = cxhaNone; }, false, 0, R::None, R::Clear},
        {"kind 8, tooltip animation off", [](THintAnimationFacts& f) { f.TooltipAnimation = false; }, false, 0,
         R::None, R::Clear},
        {"kind 8, fade on", [](THintAnimationFacts& f) { f.TooltipFade = true; }, true, AW_BLEND | AW_SLIDE,
         R::Clear, R::Clear},
        {"kind 0", [](THintAnimationFacts& f) { f.AnimateKind = 0; }, true, AW_HOR_POSITIVE | AW_SLIDE, R::Clear,
         R::Clear},
        {"kind 4", [](THintAnimationFacts& f) { f.AnimateKind = 4; }, true, AW_CENTER | AW_SLIDE, R::Clear,
         R::Clear},
        {"kind 3, tooltip animation off", [](THintAnimationFacts& f) {
             // An explicit kind depends on the tooltip setting as well: with it off, kind 3 ends
             // as 9, just as the automatic kind does.
             f.AnimateKind = 3;
             f.TooltipAnimation = false;
         }, false, 0, R::None, R::Clear},
        {"wrapped tick counter: 512 ms", [](THintAnimationFacts& f) {
             // Unsigned subtraction carries over the wrap: 0x100 - 0xFFFFFF00 is 0x200, or 512 ms,
             // which is past the limit. Comparing the two ticks directly would get this wrong.
             f.LastShown = 0xFFFFFF00u;
             f.Now = 0x100u;
         }, true, AW_VER_POSITIVE | AW_SLIDE, R::Clear, R::Clear},
        {"wrapped tick counter: 32 ms", [](THintAnimationFacts& f) {
             // 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms, so the wrap alone does not make the hint
             // animate.
             f.LastShown = 0xFFFFFFF0u;
             f.Now = 0x10u;
         }, false, 0, R::None, R::Clear},
        {"screen tip, Windows XP, animated", [](THintAnimationFacts& f) { f.ShowsScreenTip = true; }, true,
         AW_VER_POSITIVE | AW_SLIDE, R::Apply, R::None},
        {"screen tip, Windows XP, not animated", [](THintAnimationFacts& f) {
             // With no time passed there is no animation, and the region is applied afterwards
             // instead of before.
             f.ShowsScreenTip = true;
             f.LastShown = f.Now;
         }, false, 0, R::None, R::Apply},
        {"screen tip before Windows XP, animated", [](THintAnimationFacts& f) {
             f.ShowsScreenTip = true;
             f.WinXPOrLater = false;
         }, true, AW_VER_POSITIVE | AW_SLIDE, R::Clear, R::Apply},
        {"screen tip before Windows XP, not animated", [](THintAnimationFacts& f) {
             // The one combination in the table that makes no region call at all.
             f.ShowsScreenTip = true;
             f.WinXPOrLater = false;
             f.AnimateKind = cxhaNone;
         }, false, 0, R::None, R::None},
    };
    for (const Case& c : cases) {
        // A new record for each case keeps one row's change out of the next.
        THintAnimationFacts facts = BaseFacts();
        c.change(facts);
        const THintAnimation result = HintAnimationRule(facts);
        EXPECT_EQ(result.Animate, c.animate) << c.name;
        EXPECT_EQ(result.Flags, c.flags) << c.name;
        EXPECT_STREQ(RegionName(result.Before), RegionName(c.before)) << c.name;
        EXPECT_STREQ(RegionName(result.After), RegionName(c.after)) << c.name;
    }
}

// Kind 9 stays 9, and with animation off the other kinds become 9. Kind 8 becomes 7 with fade and
// 2 without, while an explicit kind such as 1 keeps its value even with fade on.
TEST(EffectiveHintAnimateKind, Table) {
    struct Case {
        int kind;
        bool animation, fade;
        int expected;
    } cases[] = {
        {9, true, true, 9}, {8, true, true, 7}, {8, true, false, 2}, {8, false, true, 9},
        {0, false, false, 9}, {5, true, false, 5}, {7, true, false, 7}, {1, true, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectiveHintAnimateKind(c.kind, c.animation, c.fade), c.expected)
            << "kind " << c.kind << ", animation " << c.animation << ", fade " << c.fade;
}

}  // namespace hints_animation_test
