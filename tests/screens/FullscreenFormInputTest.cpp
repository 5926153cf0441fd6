/*
 * Checks the pure mapping ReactionTo, which takes an input kind and an exit mode and gives back
 * the reaction the fullscreen form takes. Each table row lists the expected reaction under all
 * three exit modes. The single parameterized test checks every row against EscapeOnly, CursorShown
 * and BySwitches in turn, so no form or window is needed.
 */
#include <gtest/gtest.h>

#include "screens/FullscreenFormInput.h"

namespace tavrel {
namespace {

using K = FormMessageKind;
using M = ExitMode;
using R = InputReaction;

// One table row: an input kind, then the reaction expected under each exit mode, in the order the
// test checks them.
struct ReactionCase {
  K kind;
  R escapeOnly, cursorShown, bySwitches;
};

class ReactionTable : public ::testing::TestWithParam<ReactionCase> {};

TEST_P(ReactionTable, EachModeReactsAsTheExitRulesSay) {
  const ReactionCase& c = GetParam();
  EXPECT_EQ(ReactionTo(c.kind, M::EscapeOnly), c.escapeOnly);
  EXPECT_EQ(ReactionTo(c.kind, M::CursorShown), c.cursorShown);
  EXPECT_EQ(ReactionTo(c.kind, M::BySwitches), c.bySwitches);
}

// SystemCommand is swallowed in every mode, and the last four kinds never react in any mode. Under
// BySwitches the key, close and click rows map to reactions conditioned on a switch rather than to
// a direct Exit.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReactionTable,
    ::testing::Values(ReactionCase{K::KeyDown, R::ExitOnEscape, R::Exit, R::ExitIfKeyboardPress},
                      ReactionCase{K::SystemKeyDown, R::ExitOnEscape, R::Exit, R::ExitIfKeyboardPress},
                      ReactionCase{K::MouseMove, R::Nothing, R::Nothing, R::SpendMoveBudget},
                      ReactionCase{K::LeftButtonDown, R::Nothing, R::Nothing, R::ExitIfMousePress},
                      ReactionCase{K::RightButtonDown, R::Nothing, R::Nothing, R::ExitIfMousePress},
                      ReactionCase{K::SystemCommand, R::Swallow, R::Swallow, R::Swallow},
                      ReactionCase{K::CloseRequest, R::Nothing, R::Exit, R::ExitIfKeyboardPress},
                      ReactionCase{K::MiddleButtonDown, R::Nothing, R::Nothing, R::Nothing},
                      ReactionCase{K::ButtonUp, R::Nothing, R::Nothing, R::Nothing},
                      ReactionCase{K::Wheel, R::Nothing, R::Nothing, R::Nothing},
                      ReactionCase{K::Other, R::Nothing, R::Nothing, R::Nothing}));

}  // namespace
}  // namespace tavrel
