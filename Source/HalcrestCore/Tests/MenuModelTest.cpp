// Tests of the menu stack: focus, adjusting and activating items, and the two builders.
#include "HalcrestCore/MenuModel.h"

#include <gtest/gtest.h>

#include <limits>

using namespace HalcrestCore;

namespace
{
// The pause menu with the options screen pushed on top, focused on the item with the id.
MenuStack OptionsFocusedOn(const std::string& Id)
{
    MenuStack Stack = MakePauseMenu();
    Stack.Push("options", MakeOptionsItems());
    const std::vector<MenuItem>& Items = Stack.Top()->items;
    // If no item has the id, the focus stays at the first item and the check after the loop
    // reports it.
    for (uint64_t Index = 0; Index < Items.size(); ++Index)
    {
        if (Items[Index].id == Id)
        {
            EXPECT_TRUE(Stack.SetFocus(Index));
        }
    }
    EXPECT_EQ(Stack.Focused()->id, Id);
    return Stack;
}
}

TEST(MenuModel, BuildersGiveThePauseMenuAndTheOptions)
{
    const MenuStack Pause = MakePauseMenu();
    ASSERT_EQ(Pause.Depth(), 1u);
    EXPECT_EQ(Pause.Top()->id, "pause");
    ASSERT_EQ(Pause.Top()->items.size(), 3u);
    // Pairs of id and label, in the order in which the items are shown.
    const char* PauseIds[][2] = {{"resume", "Resume"}, {"options", "Options"}, {"leave", "Leave"}};
    for (size_t Index = 0; Index < 3; ++Index)
    {
        const MenuItem& Item = Pause.Top()->items[Index];
        EXPECT_EQ(Item.id, PauseIds[Index][0]);
        EXPECT_EQ(Item.label, PauseIds[Index][1]);
        EXPECT_EQ(Item.kind, MenuItemKind::Button);
    }

    struct Expected
    {
        const char* Id;
        const char* Label;
        MenuItemKind Kind;
        // Range and step have a meaning for sliders only and are zero elsewhere. For a toggle the
        // value is 0 or 1, for a choice it is the index, so the window mode starts at
        // "Fullscreen".
        float Min, Max, Step, Value;
    };
    const Expected Options[] = {
        {"sensitivity", "Sensitivity", MenuItemKind::Slider, 0.1f, 3.0f, 0.1f, 1.0f},
        {"fov", "Field of View", MenuItemKind::Slider, 70.0f, 110.0f, 5.0f, 90.0f},
        {"volume", "Volume", MenuItemKind::Slider, 0.0f, 1.0f, 0.1f, 0.8f},
        {"invert_y", "Invert Y", MenuItemKind::Toggle, 0.0f, 0.0f, 0.0f, 0.0f},
        {"show_fps", "Show FPS", MenuItemKind::Toggle, 0.0f, 0.0f, 0.0f, 0.0f},
        {"window", "Window Mode", MenuItemKind::Choice, 0.0f, 0.0f, 0.0f, 0.0f},
        {"back", "Back", MenuItemKind::Button, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    const std::vector<MenuItem> Items = MakeOptionsItems();
    // Both lists are read with the same index below, so a difference in length must stop the test
    // here.
    ASSERT_EQ(Items.size(), std::size(Options));
    for (size_t Index = 0; Index < Items.size(); ++Index)
    {
        const Expected& E = Options[Index];
        EXPECT_EQ(Items[Index].id, E.Id);
        EXPECT_EQ(Items[Index].label, E.Label);
        EXPECT_EQ(Items[Index].kind, E.Kind) << E.Id;
        EXPECT_EQ(Items[Index].min, E.Min) << E.Id;
        EXPECT_EQ(Items[Index].max, E.Max) << E.Id;
        EXPECT_EQ(Items[Index].step, E.Step) << E.Id;
        EXPECT_EQ(Items[Index].value, E.Value) << E.Id;
    }
    EXPECT_EQ(Items[5].choices, (std::vector<std::string>{"Fullscreen", "Windowed"}));
}

TEST(MenuModel, BackNeverRemovesTheLastScreenButPopDoes)
{
    MenuStack Stack = MakePauseMenu();
    // Back needs a screen underneath to return to; on the last one it refuses and leaves the stack
    // as it was.
    EXPECT_FALSE(Stack.Back());
    EXPECT_EQ(Stack.Depth(), 1u);

    Stack.Push("options", MakeOptionsItems());
    EXPECT_EQ(Stack.Top()->id, "options");
    // A newly pushed screen starts with its first item focused.
    EXPECT_EQ(Stack.FocusIndex(), 0u);
    EXPECT_TRUE(Stack.Back());
    EXPECT_FALSE(Stack.Back());
    EXPECT_EQ(Stack.Top()->id, "pause");

    // Pop has no such limit: it removes the last screen too and refuses only when the stack is
    // already empty, after which Top gives null.
    EXPECT_TRUE(Stack.Pop());
    EXPECT_FALSE(Stack.Pop());
    EXPECT_EQ(Stack.Top(), nullptr);
}

TEST(MenuModel, EmptyStackAndEmptyScreenRefuseEveryInput)
{
    MenuStack Empty;
    MenuStack NoItems;
    NoItems.Push("blank", {});
    // No screen at all and a screen without items must answer alike: every input is refused and
    // there is no item to return.
    for (MenuStack* Stack : {&Empty, &NoItems})
    {
        EXPECT_FALSE(Stack->MoveFocus(1));
        EXPECT_FALSE(Stack->SetFocus(0));
        EXPECT_EQ(Stack->FocusIndex(), 0u);
        EXPECT_EQ(Stack->Focused(), nullptr);
        // The cast picks the const overload of Focused, which has to return null as well.
        EXPECT_EQ(static_cast<const MenuStack*>(Stack)->Focused(), nullptr);
        EXPECT_EQ(Stack->Find("resume"), nullptr);
        EXPECT_FALSE(Stack->Adjust(1));
        EXPECT_EQ(Stack->Activate(), "");
    }
}

TEST(MenuModel, MoveFocusWrapsAround)
{
    struct Case
    {
        uint64_t From;
        int32_t Delta;
        uint64_t To;
    };
    // With three items, 0 + 7 = 7 wraps to 1 and 1 - 8 = -7 wraps to 2. For the smallest delta,
    // -2^31 leaves 1 when brought into the range 0 to 2.
    const Case Cases[] = {
        {0, -1, 2},
        {2, 1, 0},
        {0, 7, 1},
        {1, -8, 2},
        {1, std::numeric_limits<int32_t>::max(), 2}, // 2^31 mod 3, with no overflow on the way
        {0, std::numeric_limits<int32_t>::min(), 1},
    };
    for (const Case& C : Cases)
    {
        MenuStack Stack = MakePauseMenu();
        ASSERT_TRUE(Stack.SetFocus(C.From));
        EXPECT_TRUE(Stack.MoveFocus(C.Delta));
        EXPECT_EQ(Stack.FocusIndex(), C.To) << C.From << " moved by " << C.Delta;
    }
}

TEST(MenuModel, SetFocusAndFindStayOnTheTopScreen)
{
    MenuStack Stack = MakePauseMenu();
    // Index 3 is one past the last item. SetFocus refuses it rather than wrapping as MoveFocus
    // does.
    EXPECT_FALSE(Stack.SetFocus(3));
    EXPECT_TRUE(Stack.SetFocus(2));
    EXPECT_EQ(Stack.Focused()->id, "leave");
    EXPECT_NE(Stack.Find("leave"), nullptr);

    Stack.Push("options", MakeOptionsItems());
    // "leave" still exists on the pause screen underneath, but the search covers the top screen
    // only.
    EXPECT_EQ(Stack.Find("leave"), nullptr);
    ASSERT_NE(Stack.Find("fov"), nullptr);
    EXPECT_EQ(Stack.Find("fov")->value, 90.0f);
}

TEST(MenuModel, AdjustStepsSlidersWithinTheirRange)
{
    struct Case
    {
        const char* Id;
        float From;
        int32_t Delta;
        float To;
    };
    // The sign of the delta gives the direction and the item's step the distance: "fov" at 90 with
    // delta -3 goes to 85, not 75. The result is then limited, so 2.95 + 0.1 = 3.05 becomes 3.0.
    const Case Cases[] = {
        {"sensitivity", 0.1f, -1, 0.1f},
        {"sensitivity", 2.95f, 1, 3.0f},
        {"fov", 90.0f, 1, 95.0f},
        {"fov", 110.0f, 1, 110.0f},
        {"fov", 100.0f, 5, 105.0f}, // one step whatever the size of the delta
        {"fov", 90.0f, -3, 85.0f},
    };
    for (const Case& C : Cases)
    {
        MenuStack Stack = OptionsFocusedOn(C.Id);
        Stack.Focused()->value = C.From;
        EXPECT_TRUE(Stack.Adjust(C.Delta));
        // Steps of 0.1 are not exact in a float, so the comparison allows for rounding.
        EXPECT_FLOAT_EQ(Stack.Focused()->value, C.To) << C.Id << " from " << C.From << " by " << C.Delta;
    }

    // A slider whose range is given backwards is limited all the same.
    MenuStack Stack;
    MenuItem Reversed;
    Reversed.kind = MenuItemKind::Slider;
    Reversed.min = 10.0f;
    Reversed.max = 0.0f;
    Reversed.step = 4.0f;
    Reversed.value = 8.0f;
    Stack.Push("custom", {Reversed});
    EXPECT_TRUE(Stack.Adjust(1));
    // 8 + 4 = 12 is cut to 10, the larger of the two limits although it was given as the minimum.
    EXPECT_EQ(Stack.Focused()->value, 10.0f);
}

TEST(MenuModel, AdjustFlipsTogglesCyclesChoicesAndRefusesTheRest)
{
    MenuStack Toggle = OptionsFocusedOn("invert_y");
    EXPECT_TRUE(Toggle.Adjust(1));
    EXPECT_EQ(Toggle.Focused()->value, 1.0f);
    // A toggle flips whichever way it is adjusted, so a second step in the same direction turns it
    // off again.
    EXPECT_TRUE(Toggle.Adjust(1));
    EXPECT_EQ(Toggle.Focused()->value, 0.0f);
    EXPECT_TRUE(Toggle.Adjust(-1));
    EXPECT_EQ(Toggle.Focused()->value, 1.0f);

    MenuStack Choice = OptionsFocusedOn("window");
    // With two choices, one step back from index 0 wraps to 1, and one step on from there wraps to
    // 0.
    EXPECT_TRUE(Choice.Adjust(-1));
    EXPECT_EQ(Choice.Focused()->value, 1.0f);
    EXPECT_TRUE(Choice.Adjust(1));
    EXPECT_EQ(Choice.Focused()->value, 0.0f);
    // An index off the list is rounded half up and wrapped first: 2.5 names 3, that is 1.
    Choice.Focused()->value = 2.5f;
    EXPECT_TRUE(Choice.Adjust(1));
    // From index 1 one step on wraps to 0.
    EXPECT_EQ(Choice.Focused()->value, 0.0f);
    Choice.Focused()->value = -3.0f;
    // -3 wraps to index 1 of the two, and one step back gives 0.
    EXPECT_TRUE(Choice.Adjust(-1));
    EXPECT_EQ(Choice.Focused()->value, 0.0f);

    // A delta of 0 has no direction, so it is refused and changes nothing.
    EXPECT_FALSE(Choice.Adjust(0));
    EXPECT_EQ(Choice.Focused()->value, 0.0f);

    MenuStack Button = OptionsFocusedOn("back");
    EXPECT_FALSE(Button.Adjust(1));

    MenuStack NoChoices;
    // A choice without entries has no index to wrap to, so both Adjust and Activate must leave its
    // value alone.
    MenuItem Empty;
    Empty.kind = MenuItemKind::Choice;
    NoChoices.Push("custom", {Empty});
    EXPECT_FALSE(NoChoices.Adjust(1));
    EXPECT_EQ(NoChoices.Activate(), "");
    EXPECT_EQ(NoChoices.Focused()->value, 0.0f);
}

TEST(MenuModel, ActivateReturnsButtonIdsAndActsOnTheOthers)
{
    MenuStack Pause = MakePauseMenu();
    // Activating a button only hands its id to the caller. The pause screen stays on top, so the
    // move that follows lands on "options".
    EXPECT_EQ(Pause.Activate(), "resume");
    Pause.MoveFocus(1);
    EXPECT_EQ(Pause.Activate(), "options");

    MenuStack Slider = OptionsFocusedOn("volume");
    EXPECT_EQ(Slider.Activate(), "");
    // A slider does not react to activation; only Adjust changes it.
    EXPECT_EQ(Slider.Focused()->value, 0.8f);

    MenuStack Toggle = OptionsFocusedOn("show_fps");
    EXPECT_EQ(Toggle.Activate(), "");
    EXPECT_EQ(Toggle.Focused()->value, 1.0f);
    EXPECT_EQ(Toggle.Activate(), "");
    EXPECT_EQ(Toggle.Focused()->value, 0.0f);

    MenuStack Choice = OptionsFocusedOn("window");
    // Activating a choice steps it forward like Adjust(1), wrapping from the last entry to the
    // first, and returns no id.
    EXPECT_EQ(Choice.Activate(), "");
    EXPECT_EQ(Choice.Focused()->value, 1.0f);
    EXPECT_EQ(Choice.Activate(), "");
    EXPECT_EQ(Choice.Focused()->value, 0.0f);
}

TEST(MenuModel, FocusBeyondTheItemsActsOnTheLastAndIsStoredBack)
{
    MenuStack Stack = MakePauseMenu();
    // Written straight into the screen, because SetFocus would refuse an index beyond the items.
    Stack.Top()->focus = 10;
    EXPECT_EQ(Stack.FocusIndex(), 2u);
    EXPECT_EQ(static_cast<const MenuStack&>(Stack).Focused()->id, "leave");
    EXPECT_EQ(Stack.Top()->focus, 10u); // the reading form stores nothing

    EXPECT_EQ(Stack.Activate(), "leave");
    // Activate acted on the last item and stored the corrected index 2 in place of 10.
    EXPECT_EQ(Stack.Top()->focus, 2u);

    // Moving starts from the item shown focused.
    Stack.Top()->focus = 10;
    EXPECT_TRUE(Stack.MoveFocus(1));
    // Index 10 counts as 2, and one step on wraps to 0. Starting from the raw 10 would have given
    // 11, which wraps to 2.
    EXPECT_EQ(Stack.Top()->focus, 0u);

    Stack.Top()->focus = 10;
    // The form of Focused that allows changes stores the corrected index, unlike the const form
    // above.
    EXPECT_EQ(Stack.Focused()->id, "leave");
    EXPECT_EQ(Stack.Top()->focus, 2u);
}
