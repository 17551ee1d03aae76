#pragma once
// The default configuration text KORVANE.INF, built into the executable from
// resources/korvane.inf, which the host writes into the system folder when
// none is there.
#include <cstdint>
#include <span>

namespace host {
std::span<const std::uint8_t> embedded_configuration_text();
}  // namespace host
