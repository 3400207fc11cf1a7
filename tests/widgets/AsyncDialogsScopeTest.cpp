/*
 * Checks two helpers the widgets rely on. A dialog scope passes each answer to its requester once,
 * and drops the answers that come after the scope has gone. The manual clock moves only when
 * advanced, and its differences stay right across a wrap.
 */
#include "tests/support/ScriptedDialogs.h"
#include "widgets/KitClock.h"

#include <gtest/gtest.h>

#include <optional>

namespace olv
{
TEST (AsyncDialogsScope, AnswersReachTheRequesterOnceAndOnlyWhileItsScopeLives)
{
    ScriptedDialogs dialogs;
    std::optional<int> chosen;
    int questions = 0;
    {
        AsyncDialogs::Scope scope;
        AsyncDialogs::MenuRequest menu;
        menu.menu.addItem (3, "Copy");
        // The two flags make the item disabled and ticked.
        menu.menu.addItem (4, "Paste", false, true);
        scope.showMenu (std::move (menu), [&] (int result) { chosen = result; });
        scope.askOkCancel ("Reset All", "Sure?", [&] (bool) { ++questions; });
        EXPECT_EQ (scope.numOpen(), 2);

        ASSERT_EQ (dialogs.last (ScriptedDialogs::Kind::Menu)->itemTexts(), juce::StringArray ("Copy", "Paste"));
        EXPECT_TRUE (dialogs.last (ScriptedDialogs::Kind::Menu)->findItem ("Paste")->ticked);
        EXPECT_TRUE (dialogs.answerMenuItem ("Copy"));
        EXPECT_EQ (chosen, 3);
        EXPECT_EQ (scope.numOpen(), 1);

        // A second answer to the same request runs nothing.
        dialogs.answerLate (0, 4);
        EXPECT_EQ (chosen, 3);
    }
    // The scope died with its question open: dismissed, and a late answer runs nothing.
    ASSERT_TRUE (dialogs.last (ScriptedDialogs::Kind::Question)->dismissed);
    dialogs.answerLate (1, 0, true);
    EXPECT_EQ (questions, 0);
    EXPECT_EQ (dialogs.numPending(), 0);
}

TEST (KitClock, ManualTimeMovesOnlyWhenToldAndDifferencesSurviveAWrap)
{
    KitClock::setManual (0xFFFFFF00u);
    const auto stamp = KitClock::now();
    KitClock::advance (0x200u);
    EXPECT_EQ (KitClock::now(), 0x100u);
    // Unsigned subtraction wraps as well: 0x100 - 0xFFFFFF00 is 0x200 in 32 bits.
    EXPECT_EQ (KitClock::elapsedSince (stamp, KitClock::now()), 0x200u);
    // The manual clock is shared state and has to be handed back.
    KitClock::useSystemClock();
}
} // namespace olv
