#pragma once
// Identifiers of the machine the statistics may send: the hardware address of the first
// Ethernet interface (loopback excluded; empty when there is none or the list cannot be read) and
// the computer's name (at most 15 characters).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

std::optional<std::array<uint8_t, 6>> Platform_GetFirstEthernetAddress();
std::string Platform_GetComputerName();
