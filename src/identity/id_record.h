// The 915-byte ID record: five identity texts and eight equipment rows, every text
// NUL-terminated inside its width.
#pragma once

#include "identity/identity_state.h"

#include <string>
#include <string_view>

namespace qor::identity::idrecord {

inline constexpr std::size_t TextWidth = 31;
inline constexpr std::size_t UserId = 0;
inline constexpr std::size_t UserName = 31;
inline constexpr std::size_t Location = 62;
inline constexpr std::size_t Notes1 = 93;
inline constexpr std::size_t Notes2 = 124;
inline constexpr std::size_t EquipmentRows = 8;
inline constexpr std::size_t EquipmentStart = 155;
inline constexpr std::size_t EquipmentRowSize = 95;
inline constexpr std::size_t TypeWidth = 2;
inline constexpr std::size_t MakeOffset = 2;
inline constexpr std::size_t ModelOffset = 33;
inline constexpr std::size_t SerialOffset = 64;

inline std::size_t equipmentField(std::size_t row, std::size_t fieldOffset) {
    return EquipmentStart + EquipmentRowSize * row + fieldOffset;
}

// The text at an offset, read up to its NUL or the width.
std::string text(const IdRecord& record, std::size_t offset, std::size_t width = TextWidth);
// Stores the text cut to width - 1 and NUL-fills the rest of the field.
void setText(IdRecord& record, std::size_t offset, std::string_view value, std::size_t width = TextWidth);

}  // namespace qor::identity::idrecord
