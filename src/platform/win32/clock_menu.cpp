#include "platform/win32/clock_menu.h"

#include <span>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "ui/language_menu.h"
#include "ui/menu_shortcut.h"

namespace horolune::win32 {
namespace {

// Command identifiers; a skin item is kSkinCommandBase + its index, a zoom
// item kZoomCommandBase + its place in kZoomMenu, an opacity item
// kOpacityCommandBase + its place in kOpacityMenu, a language item
// kLanguageCommandBase + its place in LanguageMenu().
enum : UINT {
  kAboutCommand = 100,
  kMinimizeCommand,
  kExitCommand,
  kAlwaysOnTopCommand,
  kStartAtLoginCommand,
  kPlannerCommand,
  kZoomCommandBase = 200,
  kOpacityCommandBase = 300,
  kLanguageCommandBase = 400,
  kSkinCommandBase = 1000
};
constexpr UINT kMaxSkinCommands = 1000;

// A value submenu's items take the commands first_command onwards, in order.
std::optional<UINT> ValueCommandOf(std::span<const ValueMenuEntry> menu, UINT first_command,
                                   int32_t value) {
  const std::optional<size_t> place = MenuPlaceOf(menu, value);
  if (!place) return std::nullopt;
  return first_command + static_cast<UINT>(*place);
}

// The value of a command of a value submenu; none for another command.
std::optional<int32_t> ValueOf(std::span<const ValueMenuEntry> menu, UINT first_command, UINT id) {
  if (id < first_command || id - first_command >= menu.size()) return std::nullopt;
  return menu[id - first_command].value;
}

// type is MFT_STRING, with MFT_RADIOCHECK for items whose check mark is a
// bullet.
HMENU CreateValueMenu(std::span<const ValueMenuEntry> menu, UINT first_command, UINT type,
                      const Catalog& texts) {
  HMENU submenu = CreatePopupMenu();
  for (UINT i = 0; i < menu.size(); ++i) {
    std::wstring caption = Widen(Translate(texts, menu[i].caption));
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    item.fType = type;
    item.wID = first_command + i;
    item.dwTypeData = caption.data();
    InsertMenuItemW(submenu, i, TRUE, &item);
  }
  return submenu;
}

// The fixed menu's own items and their command identifiers, both ways.
struct ItemCommand {
  ClockMenuCommand command;
  UINT id;
};
constexpr ItemCommand kItemCommands[] = {
    {ClockMenuCommand::kAbout, kAboutCommand},
    {ClockMenuCommand::kMinimize, kMinimizeCommand},
    {ClockMenuCommand::kExit, kExitCommand},
    {ClockMenuCommand::kAlwaysOnTop, kAlwaysOnTopCommand},
    {ClockMenuCommand::kStartAtLogin, kStartAtLoginCommand},
    {ClockMenuCommand::kPlanner, kPlannerCommand},
};

UINT CommandOf(ClockMenuCommand command) {
  for (const ItemCommand& item : kItemCommands) {
    if (item.command == command) return item.id;
  }
  return 0;
}

// FVIRTKEY makes the key a virtual-key code rather than a character; the Shift, Ctrl and Alt flags
// count only together with it.
ACCEL AccelFor(uint16_t shortcut, UINT command) {
  const MenuShortcut keys = DecodeShortcut(shortcut);
  BYTE flags = FVIRTKEY;
  if (keys.shift) flags |= FSHIFT;
  if (keys.ctrl) flags |= FCONTROL;
  if (keys.alt) flags |= FALT;
  return ACCEL{flags, keys.key, static_cast<WORD>(command)};
}

// The language submenu's items: their values are the same in every
// language, only their captions differ.
std::span<const ValueMenuEntry> LanguageValues() {
  static const std::vector<ValueMenuEntry> items = LanguageMenu(JapaneseCatalog());
  return items;
}

}  // namespace

ClockMenu::ClockMenu() { Build(JapaneseCatalog()); }

void ClockMenu::Build(const Catalog& texts) {
  // The old menu goes with its submenus; a menu being tracked is never
  // rebuilt, since the form changes language only after a choice.
  menu_.reset(CreatePopupMenu());
  std::vector<ACCEL> accels;
  for (const ClockMenuEntry& entry : kClockMenu) {
    if (entry.command == ClockMenuCommand::kSeparator) {
      AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string caption = Translate(texts, entry.caption);
    if (entry.shortcut != 0) caption += "\t" + ShortcutText(entry.shortcut);
    if (entry.command == ClockMenuCommand::kSkinSubmenu) {
      skin_menu_ = CreatePopupMenu();
      AppendMenuW(menu_.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(skin_menu_),
                  Widen(caption).c_str());
      continue;
    }
    if (entry.command == ClockMenuCommand::kZoomSubmenu) {
      zoom_menu_ = CreateValueMenu(kZoomMenu, kZoomCommandBase, MFT_STRING, texts);
      AppendMenuW(menu_.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(zoom_menu_),
                  Widen(caption).c_str());
      continue;
    }
    if (entry.command == ClockMenuCommand::kOpacitySubmenu) {
      opacity_menu_ =
          CreateValueMenu(kOpacityMenu, kOpacityCommandBase, MFT_STRING | MFT_RADIOCHECK, texts);
      AppendMenuW(menu_.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(opacity_menu_),
                  Widen(caption).c_str());
      continue;
    }
    if (entry.command == ClockMenuCommand::kLanguageSubmenu) {
      // Its captions are already in texts' language: translated again,
      // "日本語" would become the English name of English.
      const std::vector<ValueMenuEntry> items = LanguageMenu(texts);
      language_menu_ = CreateValueMenu(items, kLanguageCommandBase, MFT_STRING | MFT_RADIOCHECK,
                                       JapaneseCatalog());
      AppendMenuW(menu_.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(language_menu_),
                  Widen(caption).c_str());
      continue;
    }
    AppendMenuW(menu_.get(), MF_STRING, CommandOf(entry.command), Widen(caption).c_str());
    if (entry.shortcut != 0) accels.push_back(AccelFor(entry.shortcut, CommandOf(entry.command)));
  }
  accelerators_.reset(CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size())));
}

std::optional<MenuChoice> ClockMenu::Track(HWND owner, POINT screen) const {
  SetForegroundWindow(owner);
  // TPM_RETURNCMD hands back the identifier instead of sending WM_COMMAND. A dismissed menu gives
  // 0, which ChoiceOf turns into no choice.
  const UINT id = static_cast<UINT>(
      TrackPopupMenuEx(menu_.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x,
                       screen.y, owner, nullptr));
  // Lets the menu's loop see that it has ended (a known popup menu quirk).
  PostMessageW(owner, WM_NULL, 0, 0);
  return ChoiceOf(id);
}

std::optional<MenuChoice> ClockMenu::ChoiceOf(UINT id) {
  if (id >= kSkinCommandBase && id < kSkinCommandBase + kMaxSkinCommands) {
    return MenuChoice{ClockMenuCommand::kSkinSubmenu, static_cast<int32_t>(id - kSkinCommandBase)};
  }
  if (const auto zoom = ValueOf(kZoomMenu, kZoomCommandBase, id)) {
    return MenuChoice{ClockMenuCommand::kZoomItem, *zoom};
  }
  if (const auto opacity = ValueOf(kOpacityMenu, kOpacityCommandBase, id)) {
    return MenuChoice{ClockMenuCommand::kOpacityItem, *opacity};
  }
  if (const auto language = ValueOf(LanguageValues(), kLanguageCommandBase, id)) {
    return MenuChoice{ClockMenuCommand::kLanguageItem, *language};
  }
  for (const ItemCommand& item : kItemCommands) {
    if (item.id == id) return MenuChoice{item.command};
  }
  return std::nullopt;
}

void ClockMenu::AddSkinItem(int32_t index, const std::string& caption, bool separator) {
  if (index < 0 || static_cast<UINT>(index) >= kMaxSkinCommands) return;
  // The identifier comes from the index, not from the item's position, so SetSkinChecked finds the
  // item whatever the order of adding.
  const UINT id = kSkinCommandBase + static_cast<UINT>(index);
  if (separator) {
    AppendMenuW(skin_menu_, MF_SEPARATOR, id, nullptr);
  } else {
    AppendMenuW(skin_menu_, MF_STRING, id, Widen(caption).c_str());
  }
}

void ClockMenu::SetSkinChecked(int32_t index, bool checked) {
  if (index < 0 || static_cast<UINT>(index) >= kMaxSkinCommands) return;
  CheckMenuItem(skin_menu_, kSkinCommandBase + static_cast<UINT>(index),
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Deleting position 0 moves the rest up, so the loop ends when the submenu is empty; a failed
// count of -1 ends it too.
void ClockMenu::RemoveSkinItems() {
  while (GetMenuItemCount(skin_menu_) > 0) DeleteMenu(skin_menu_, 0, MF_BYPOSITION);
}

void ClockMenu::SetChecked(ClockMenuCommand command, int32_t value, bool checked) {
  std::optional<UINT> id;
  if (command == ClockMenuCommand::kZoomItem) {
    id = ValueCommandOf(kZoomMenu, kZoomCommandBase, value);
  }
  if (command == ClockMenuCommand::kOpacityItem) {
    id = ValueCommandOf(kOpacityMenu, kOpacityCommandBase, value);
  }
  if (command == ClockMenuCommand::kLanguageItem) {
    id = ValueCommandOf(LanguageValues(), kLanguageCommandBase, value);
  }
  if (command == ClockMenuCommand::kAlwaysOnTop || command == ClockMenuCommand::kStartAtLogin) {
    id = CommandOf(command);
  }
  if (!id) return;
  CheckMenuItem(menu_.get(), *id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace horolune::win32
