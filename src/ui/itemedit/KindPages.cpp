/*
 * Ties each command kind to a function that makes its page, in a table built at compile time.
 * Whoever walks KindPages() calls a row's Make with the site and a sheet and gets the page back as
 * a TItemPage, without knowing its class. What sets two pages of one class apart, a record mode or
 * a function choice, is fixed in the template arguments.
 */
#include "ui/itemedit/KindPages.h"

#include <array>

#include "ui/itemedit/BlockPage.h"
#include "ui/itemedit/EventsPage.h"
#include "ui/itemedit/FunctionPage.h"
#include "ui/itemedit/ShortcutPage.h"
#include "ui/itemedit/SingleKeyPage.h"
#include "ui/itemedit/TextPage.h"

namespace {

using enum TCommandKind;

// Button positions run on across the groups: with 6 and 4 buttons here, the first scroll function
// is position 6. The counts must add up to the captions in the choice's language list, and
// reordering changes what a stored number means.
constexpr TFunctionGroup MouseGroups[] = {{u"Button Functions", 6}, {u"Scroll Functions", 4}};
constexpr TFunctionGroup HotkeyGroups[] = {{u"Window Commands", 6}, {u"Zoom Commands", 3}, {u"Editing Commands", 5}};
constexpr TFunctionGroup MediaGroups[] = {{u"Media Commands", 7}, {u"Other Functions", 5}};
constexpr TFunctionChoice MouseChoice{.Captions = u"MOUSE_NAMES", .Groups = MouseGroups, .Repeats = true};
constexpr TFunctionChoice HotkeyChoice{.Captions = u"HOTKEY_NAMES", .Groups = HotkeyGroups, .Repeats = false};
constexpr TFunctionChoice MediaChoice{.Captions = u"FUNCTION_NAMES", .Groups = MediaGroups, .Repeats = false};

// The extra constructor arguments are template arguments, so each instance is a plain function
// that fits the pointer in TKindPage.
template <typename TPageClass, auto... Arguments>
std::unique_ptr<TItemPage> Make(TItemPageSite& Site, TPage& Sheet) {
  return std::make_unique<TPageClass>(Site, Sheet, Arguments...);
}
// A reference parameter needs an object with static storage, such as the choices above.
template <const TFunctionChoice& Choice>
std::unique_ptr<TItemPage> MakeFunctionPage(TItemPageSite& Site, TPage& Sheet) {
  return std::make_unique<TFunctionPage>(Site, Sheet, Choice);
}

constexpr std::array<TKindPage, CommandKindCount> Pages{{
    {SingleKey, Make<TSingleKeyPage>},
    {KeySequence, Make<TEventsPage, TRecordMode::MultiKey>},
    {MouseFunction, MakeFunctionPage<MouseChoice>},
    {Text, Make<TTextPage>},
    {Playback, Make<TEventsPage, TRecordMode::Track>},
    {Shortcut, Make<TShortcutPage>},
    {HotkeyFunction, MakeFunctionPage<HotkeyChoice>},
    {MediaFunction, MakeFunctionPage<MediaChoice>},
    {Block, Make<TBlockPage>},
}};

constexpr bool InKindOrder() {
  for (std::size_t row = 0; row < Pages.size(); ++row) {
    if (KindIndex(Pages[row].Kind) != row) return false;
  }
  return true;
}
// A row out of place stops the build, where it would otherwise open another kind's page.
static_assert(InKindOrder(), "the rows follow the kinds' order");

}  // namespace

std::span<const TKindPage> KindPages() { return Pages; }
