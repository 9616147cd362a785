#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace veltrano::engine::ppt {

// Record types of the PowerPoint Document stream ([MS-PPT]) and of its drawings ([MS-ODRAW]).
namespace rt {
inline constexpr std::uint16_t Document = 0x03E8;
inline constexpr std::uint16_t DocumentAtom = 0x03E9;
inline constexpr std::uint16_t Slide = 0x03EE;
inline constexpr std::uint16_t Notes = 0x03F0;
inline constexpr std::uint16_t MainMaster = 0x03F8;
inline constexpr std::uint16_t Environment = 0x03F2;
inline constexpr std::uint16_t Drawing = 0x040C;
inline constexpr std::uint16_t Handout = 0x0FC9;
inline constexpr std::uint16_t SlideListWithText = 0x0FF0;
inline constexpr std::uint16_t UserEditAtom = 0x0FF5;
inline constexpr std::uint16_t CurrentUserAtom = 0x0FF6;
inline constexpr std::uint16_t PersistDirectoryAtom = 0x1772;
inline constexpr std::uint16_t OfficeArtDgContainer = 0xF002;
inline constexpr std::uint16_t OfficeArtSpgrContainer = 0xF003;
inline constexpr std::uint16_t OfficeArtSpContainer = 0xF004;
inline constexpr std::uint16_t OfficeArtFOPT = 0xF00B;
inline constexpr std::uint16_t OfficeArtClientAnchor = 0xF010;
inline constexpr std::uint16_t OfficeArtTertiaryFOPT = 0xF122;
}  // namespace rt

// One record: its 8-byte header at `offset` in the stream, its body right after.
struct Record {
    std::size_t offset = 0;
    std::uint16_t versionAndInstance = 0;
    std::uint16_t type = 0;
    std::uint32_t length = 0;

    bool isContainer() const { return (versionAndInstance & 0xF) == 0xF; }
    std::size_t body() const { return offset + 8; }
    std::size_t end() const { return body() + length; }
};

// The record at `offset`, which must end by `limit`; throws Damage otherwise.
Record recordAt(std::string_view stream, std::size_t offset, std::size_t limit);

// The records inside a container, each of which must end inside it; throws Damage otherwise.
std::vector<Record> childrenOf(std::string_view stream, const Record& container);

// The first child of the given type, or nothing.
const Record* findChild(const std::vector<Record>& children, std::uint16_t type);

std::uint16_t readU16(std::string_view stream, std::size_t at);
std::uint32_t readU32(std::string_view stream, std::size_t at);
void writeU16(std::string& stream, std::size_t at, std::uint16_t value);
void writeU32(std::string& stream, std::size_t at, std::uint32_t value);

}  // namespace veltrano::engine::ppt
