// The core's UTF-8 strings as Qt's.
#pragma once

#include <QString>

#include <string>

namespace horolune::qt {

inline QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace horolune::qt
