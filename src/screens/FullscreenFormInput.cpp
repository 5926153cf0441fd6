/*
 * Maps each input kind and exit mode to a reaction by scanning one fixed table row by row; a kind
 * with no row, or a mode outside the three, ends in Nothing.
 */
#include "screens/FullscreenFormInput.h"

#include <array>

namespace tavrel {
namespace {

// One table row: the reaction to one input kind in each of the three exit modes, in the order of
// ExitMode.
struct ReactionRow {
  FormMessageKind kind;
  InputReaction escapeOnly, cursorShown, bySwitches;
};

using R = InputReaction;
using K = FormMessageKind;

// Inputs not listed (middle button, wheel, button up, anything else) change nothing.
constexpr std::array<ReactionRow, 7> kReactions{{
    {K::KeyDown, R::ExitOnEscape, R::Exit, R::ExitIfKeyboardPress},
    {K::SystemKeyDown, R::ExitOnEscape, R::Exit, R::ExitIfKeyboardPress},
    {K::MouseMove, R::Nothing, R::Nothing, R::SpendMoveBudget},
    {K::LeftButtonDown, R::Nothing, R::Nothing, R::ExitIfMousePress},
    {K::RightButtonDown, R::Nothing, R::Nothing, R::ExitIfMousePress},
    {K::SystemCommand, R::Swallow, R::Swallow, R::Swallow},
    {K::CloseRequest, R::Nothing, R::Exit, R::ExitIfKeyboardPress},
}};

}  // namespace

InputReaction ReactionTo(FormMessageKind kind, ExitMode mode) {
  for (const ReactionRow& row : kReactions) {
    if (row.kind != kind) continue;
    switch (mode) {
      case ExitMode::EscapeOnly:
        return row.escapeOnly;
      case ExitMode::CursorShown:
        return row.cursorShown;
      case ExitMode::BySwitches:
        return row.bySwitches;
    }
  }
  // Reached for MiddleButtonDown, ButtonUp, Wheel and Other, which have no row.
  return InputReaction::Nothing;
}

}  // namespace tavrel
