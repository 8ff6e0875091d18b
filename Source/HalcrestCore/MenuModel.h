// A display-free menu model: a stack of screens of items, one focused item, and four inputs on the top screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
enum class MenuItemKind : int32_t
{
    Button = 0,
    Slider = 1,
    Toggle = 2,
    Choice = 3,
};

struct MenuItem
{
    std::string id;
    std::string label;
    MenuItemKind kind = MenuItemKind::Button;
    float value = 0.0f; // slider value; toggle 0 or 1; choice index
    float min = 0.0f;
    float max = 0.0f;
    float step = 0.0f;
    std::vector<std::string> choices;
};

struct MenuScreen
{
    std::string id;
    std::vector<MenuItem> items;
    uint64_t focus = 0;
};

// The last screen is the top, the one that input acts on. Without a screen, or on a screen without items, the
// focus operations and Adjust return false, Focused and Find null, and Activate an empty string.
struct MenuStack
{
    std::vector<MenuScreen> screens;

    // Adds a screen with focus 0 on top.
    void Push(const std::string& Id, std::vector<MenuItem> Items);
    // Pops the top screen unless it is the only one.
    bool Back();
    // Pops the top screen; false when there is none.
    bool Pop();
    std::size_t Depth() const;
    MenuScreen* Top();
    const MenuScreen* Top() const;

    // Moves from the focused item by Delta, wrapping around.
    bool MoveFocus(int32_t Delta);
    // Sets the focus when Index names an item.
    bool SetFocus(uint64_t Index);
    // The focus limited to the last item; 0 without items.
    uint64_t FocusIndex() const;
    // The focused item; the changing form also stores the limited focus.
    MenuItem* Focused();
    const MenuItem* Focused() const;
    // The first item of the top screen with the id.
    MenuItem* Find(const std::string& Id);
    const MenuItem* Find(const std::string& Id) const;

    // Steps a slider, flips a toggle or cycles a choice; false for a button or a Delta of 0.
    bool Adjust(int32_t Delta);
    // A button's id; a toggle flips and a choice advances, giving an empty string.
    std::string Activate();
};

// One "pause" screen: Resume, Options, Leave.
MenuStack MakePauseMenu();

// The options screen's items with their ranges and defaults.
std::vector<MenuItem> MakeOptionsItems();
}
