#pragma once

#include "core/document.h"

class AppHarness;
class QQuickItem;

// Driving pages of a loaded frame the way the user does. Each step answers false when the app
// did not get where it should within the usual wait, so tests can QVERIFY it.
namespace PageDriver {

// Loads the frame over the given coins documents, photos from the bundled demo, and shows "/home".
bool openHome(AppHarness &app, const DocumentList &coins);
// Presses the visible control `controlName` (its pressed signal) and waits until `route` is on
// top and the navigator has finished its transition.
bool pushWith(AppHarness &app, const QString &controlName, const QString &route);
// Pops until "/home" is the only route.
bool backHome(AppHarness &app);
// A mouse click at the centre of a visible item.
bool click(AppHarness &app, QQuickItem *item);
// A mouse click on the first link drawn in a text item, halfway down it; false when it shows none.
bool clickLink(AppHarness &app, QQuickItem *text);

} // namespace PageDriver
