/*
 * Moves the work area for a test and, where the system keeps answering in screen coordinates,
 * redirects this program's GetWindowPlacement calls to a converting function. The constructor
 * saves the old area, sets the new one and reads it back, then probes the system's answer with a
 * window of its own; only after that does it patch the import table entry. The replacement reaches
 * the real function through a file-level pointer, so scopes share that state. The destructor puts
 * back the entry first and the work area last.
 */
#include "work_area.h"

#include <cstring>

namespace horolune::win32::testing {
namespace {

using GetWindowPlacementFunction = BOOL(WINAPI*)(HWND, WINDOWPLACEMENT*);
// The replacement calls through this pointer because a call by name would go through the patched
// entry and come back to itself.
GetWindowPlacementFunction system_get_window_placement = nullptr;

RECT CurrentWorkArea() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// Windows' answer: a top-level window without WS_EX_TOOLWINDOW has its
// restore rectangle in workspace coordinates.
BOOL WINAPI GetWindowPlacementInWorkspace(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!system_get_window_placement(hwnd, placement)) return FALSE;
  // GA_PARENT ignores owners, so an owned popup still counts as top-level.
  const bool top_level = GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow();
  if (top_level && !(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
    const RECT work = CurrentWorkArea();
    // With a work area starting at (60, 0), a window at screen left 300 is reported at 240.
    OffsetRect(&placement->rcNormalPosition, -work.left, -work.top);
  }
  return TRUE;
}

// Whether the system's GetWindowPlacement gives screen coordinates under the
// current work area, seen on a window of its own.
bool SystemAnswersInScreenCoordinates() {
  const RECT work = CurrentWorkArea();
  // With the area at the origin both coordinate systems give the same numbers, so no conversion is
  // needed.
  if (work.left == 0 && work.top == 0) return false;  // nothing to tell them apart
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 300, 200, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return false;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  // This call uses the import table too, so the probe has to run before the entry is patched.
  const bool screen = GetWindowPlacement(probe, &placement) &&
                      placement.rcNormalPosition.left == 300 &&
                      placement.rcNormalPosition.top == 200;
  DestroyWindow(probe);
  return screen;
}

// The import table entry through which this program calls function of dll,
// or null.
void** ImportEntry(const char* dll, const char* function) {
  // The module handle is the address the program is loaded at; the offsets in its headers count
  // from there.
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (auto* module =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       module->Name != 0; ++module) {
    if (_stricmp(reinterpret_cast<const char*>(base + module->Name), dll) != 0) continue;
    // Without the separate name table the functions cannot be identified, as the loader has
    // overwritten the other table with addresses.
    if (module->OriginalFirstThunk == 0) continue;
    const auto* names =
        reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
    auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    // Both tables run in parallel: the name at one index belongs to the address at the same index.
    for (; names->u1.AddressOfData != 0; ++names, ++entries) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) == 0) {
        return reinterpret_cast<void**>(&entries->u1.Function);
      }
    }
  }
  return nullptr;
}

void* Exchange(void** entry, void* value) {
  DWORD protection = 0;
  // The table's page may be read-only, so it is made writable for the store and then given its
  // former protection. Null means nothing was changed.
  if (!VirtualProtect(entry, sizeof(void*), PAGE_READWRITE, &protection)) return nullptr;
  void* previous = *entry;
  *entry = value;
  VirtualProtect(entry, sizeof(void*), protection, &protection);
  return previous;
}

}  // namespace

WorkAreaScope::WorkAreaScope(RECT area) {
  saved_ = CurrentWorkArea();
  taken_ = SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0) != FALSE;
  const RECT now = CurrentWorkArea();
  // A reported success is not enough: the area read back must equal the one asked for.
  taken_ = taken_ && EqualRect(&now, &area);
  if (!taken_ || !SystemAnswersInScreenCoordinates()) return;
  patched_entry_ = ImportEntry("user32.dll", "GetWindowPlacement");
  if (patched_entry_ == nullptr) return;
  original_ = Exchange(patched_entry_, reinterpret_cast<void*>(&GetWindowPlacementInWorkspace));
  system_get_window_placement = reinterpret_cast<GetWindowPlacementFunction>(original_);
}

WorkAreaScope::~WorkAreaScope() {
  // Skipped when nothing was patched or the exchange failed, which leaves original_ null.
  if (patched_entry_ != nullptr && original_ != nullptr) Exchange(patched_entry_, original_);
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved_, 0);
}

}  // namespace horolune::win32::testing
