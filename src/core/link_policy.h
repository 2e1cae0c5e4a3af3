#pragma once

#include <QUrl>

// Which addresses the app hands to the operating system to open: web pages and e-mail only.
// Anything else (files, programs' own schemes, scripts) could start something on the machine.
namespace LinkPolicy {

bool isLaunchableUrl(const QUrl &url);

} // namespace LinkPolicy
