// A display-free menu model: a stack of screens of items, one focused item, and four inputs on the top screen.
#include "HalcrestCore/MenuModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace HalcrestCore
{
namespace
{
MenuItem MakeButton(const std::string& Id, const std::string& Label)
{
    MenuItem Item;
    Item.id = Id;
    Item.label = Label;
    Item.kind = MenuItemKind::Button;
    return Item;
}

// Value is stored as given; the range is applied only when Adjust steps the slider.
MenuItem MakeSlider(const std::string& Id, const std::string& Label, float Min, float Max, float Step, float Value)
{
    MenuItem Item;
    Item.id = Id;
    Item.label = Label;
    Item.kind = MenuItemKind::Slider;
    Item.min = Min;
    Item.max = Max;
    Item.step = Step;
    Item.value = Value;
    return Item;
}

MenuItem MakeToggle(const std::string& Id, const std::string& Label, bool On)
{
    MenuItem Item;
    Item.id = Id;
    Item.label = Label;
    Item.kind = MenuItemKind::Toggle;
    Item.value = On ? 1.0f : 0.0f;
    return Item;
}

// The value stays at its default of 0, so the first choice starts out selected.
MenuItem MakeChoice(const std::string& Id, const std::string& Label, std::vector<std::string> Choices)
{
    MenuItem Item;
    Item.id = Id;
    Item.label = Label;
    Item.kind = MenuItemKind::Choice;
    Item.choices = std::move(Choices);
    return Item;
}

void FlipToggle(MenuItem& Item)
{
    // Any value comes out as exactly 0 or 1, with 0.5 as the border between off and on.
    Item.value = Item.value < 0.5f ? 1.0f : 0.0f;
}

// Moves a choice's index one place in the direction of Sign, wrapping around; the item has at least one choice.
void StepChoice(MenuItem& Item, int64_t Sign)
{
    const int64_t Count = static_cast<int64_t>(Item.choices.size());
    // The current index is the value rounded half up and wrapped into the choices; a value that is not finite
    // names the first choice.
    double Index = std::fmod(std::floor(static_cast<double>(Item.value) + 0.5), static_cast<double>(Count));
    if (std::isnan(Index))
    {
        Index = 0.0;
    }
    else if (Index < 0.0)
    {
        // fmod keeps the sign of its first operand, so a negative index needs one Count added:
        // with 3 choices, -1 becomes 2.
        Index += static_cast<double>(Count);
    }
    // Adding Count before the remainder keeps the sum from going negative: index 0 of 3 stepped by
    // -1 gives (0 - 1 + 3) % 3 = 2.
    Item.value = static_cast<float>((static_cast<int64_t>(Index) + Sign + Count) % Count);
}

// The focus limited to the last item of a screen that has items.
uint64_t LimitedFocus(const MenuScreen& Screen)
{
    // Needed because items can shrink without focus being updated. On an empty screen the
    // subtraction would wrap, so callers check for items first.
    return std::min<uint64_t>(Screen.focus, Screen.items.size() - 1);
}
}

void MenuStack::Push(const std::string& Id, std::vector<MenuItem> Items)
{
    MenuScreen Screen;
    Screen.id = Id;
    Screen.items = std::move(Items);
    screens.push_back(std::move(Screen));
}

// Unlike Pop, keeps the bottom screen, so going back cannot leave the menu without one.
bool MenuStack::Back()
{
    if (screens.size() < 2)
    {
        return false;
    }
    screens.pop_back();
    return true;
}

bool MenuStack::Pop()
{
    if (screens.empty())
    {
        return false;
    }
    screens.pop_back();
    return true;
}

std::size_t MenuStack::Depth() const
{
    return screens.size();
}

// The pointer refers into the screens vector: a later Push may move the screens, and popping this
// one ends its life.
MenuScreen* MenuStack::Top()
{
    return screens.empty() ? nullptr : &screens.back();
}

const MenuScreen* MenuStack::Top() const
{
    return screens.empty() ? nullptr : &screens.back();
}

bool MenuStack::MoveFocus(int32_t Delta)
{
    MenuScreen* Screen = Top();
    if (Screen == nullptr || Screen->items.empty())
    {
        return false;
    }
    // Exact modular arithmetic in 64 bits, so no Delta can overflow.
    const int64_t Count = static_cast<int64_t>(Screen->items.size());
    // Delta is reduced before the addition, and the result keeps its sign. From item 0 of 3, a
    // Delta of -1 gives -1, which the correction below turns into 2.
    int64_t Next = (static_cast<int64_t>(LimitedFocus(*Screen)) + Delta % Count) % Count;
    if (Next < 0)
    {
        Next += Count;
    }
    Screen->focus = static_cast<uint64_t>(Next);
    return true;
}

// An index out of range is refused rather than limited, and the old focus stays.
bool MenuStack::SetFocus(uint64_t Index)
{
    MenuScreen* Screen = Top();
    if (Screen == nullptr || Index >= Screen->items.size())
    {
        return false;
    }
    Screen->focus = Index;
    return true;
}

uint64_t MenuStack::FocusIndex() const
{
    const MenuScreen* Screen = Top();
    if (Screen == nullptr || Screen->items.empty())
    {
        // The same answer as for a focused first item; Focused tells the two cases apart by
        // returning null.
        return 0;
    }
    return LimitedFocus(*Screen);
}

MenuItem* MenuStack::Focused()
{
    MenuScreen* Screen = Top();
    if (Screen == nullptr || Screen->items.empty())
    {
        return nullptr;
    }
    // Stored so that code reading the focus field directly sees the same item as the returned
    // pointer.
    Screen->focus = LimitedFocus(*Screen);
    return &Screen->items[Screen->focus];
}

const MenuItem* MenuStack::Focused() const
{
    const MenuScreen* Screen = Top();
    if (Screen == nullptr || Screen->items.empty())
    {
        return nullptr;
    }
    return &Screen->items[LimitedFocus(*Screen)];
}

// Searches in item order and looks at the top screen only, so ids need to be unique just within a
// screen. The pointer lasts until that screen or its items change.
MenuItem* MenuStack::Find(const std::string& Id)
{
    MenuScreen* Screen = Top();
    if (Screen == nullptr)
    {
        return nullptr;
    }
    for (MenuItem& Item : Screen->items)
    {
        if (Item.id == Id)
        {
            return &Item;
        }
    }
    return nullptr;
}

const MenuItem* MenuStack::Find(const std::string& Id) const
{
    const MenuScreen* Screen = Top();
    if (Screen == nullptr)
    {
        return nullptr;
    }
    for (const MenuItem& Item : Screen->items)
    {
        if (Item.id == Id)
        {
            return &Item;
        }
    }
    return nullptr;
}

// Only the sign of Delta counts: 5 moves a slider by one step, just as 1 does.
bool MenuStack::Adjust(int32_t Delta)
{
    MenuScreen* Screen = Top();
    if (Screen == nullptr || Screen->items.empty() || Delta == 0)
    {
        return false;
    }
    const uint64_t Index = LimitedFocus(*Screen);
    MenuItem& Item = Screen->items[Index];
    const int32_t Sign = Delta > 0 ? 1 : -1;
    switch (Item.kind)
    {
    case MenuItemKind::Slider:
        // The bounds are put in order first because std::clamp requires the low one not to exceed
        // the high one. A slider already at its limit stays there and still returns true.
        Item.value = std::clamp(Item.value + static_cast<float>(Sign) * Item.step, std::min(Item.min, Item.max),
            std::max(Item.min, Item.max));
        break;
    case MenuItemKind::Toggle:
        FlipToggle(Item);
        break;
    case MenuItemKind::Choice:
        if (Item.choices.empty())
        {
            // StepChoice takes a remainder by the number of choices, so an empty list must not
            // reach it.
            return false;
        }
        StepChoice(Item, Sign);
        break;
    default:
        return false;
    }
    // A limited focus is written back only after an item was adjusted; the false returns leave the
    // screen as it was.
    Screen->focus = Index;
    return true;
}

// Only a button reports its id, which the caller acts on; changes to a toggle or choice are read
// from the item's value.
std::string MenuStack::Activate()
{
    MenuItem* Item = Focused();
    if (Item == nullptr)
    {
        return {};
    }
    switch (Item->kind)
    {
    case MenuItemKind::Button:
        return Item->id;
    case MenuItemKind::Toggle:
        FlipToggle(*Item);
        break;
    case MenuItemKind::Choice:
        if (!Item->choices.empty())
        {
            StepChoice(*Item, 1);
        }
        break;
    default: // a slider does nothing
        break;
    }
    return {};
}

// Activating "options" only returns that id. Opening the screen is up to the caller, for example
// by pushing the items from MakeOptionsItems.
MenuStack MakePauseMenu()
{
    MenuStack Stack;
    Stack.Push("pause", {MakeButton("resume", "Resume"), MakeButton("options", "Options"), MakeButton("leave", "Leave")});
    return Stack;
}

std::vector<MenuItem> MakeOptionsItems()
{
    return {
        MakeSlider("sensitivity", "Sensitivity", 0.1f, 3.0f, 0.1f, 1.0f),
        MakeSlider("fov", "Field of View", 70.0f, 110.0f, 5.0f, 90.0f),
        MakeSlider("volume", "Volume", 0.0f, 1.0f, 0.1f, 0.8f),
        MakeToggle("invert_y", "Invert Y", false),
        MakeToggle("show_fps", "Show FPS", false),
        MakeChoice("window", "Window Mode", {"Fullscreen", "Windowed"}),
        MakeButton("back", "Back"),
    };
}
}
