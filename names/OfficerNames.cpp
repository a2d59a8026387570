/*
 * Looks an officer's name up in a fixed table of string literals, so the views handed out stay
 * valid for the whole run.
 */
#include "names/OfficerNames.h"

#include <array>

namespace quorlane {

namespace {

// Indexed by the officer's position in the skill table.
constexpr std::array<std::string_view, OfficerNameCount> OfficerNames = {
    "夏侯惇", // 0
    "典韦", // 1
    "司马懿", // 2
    "张辽", // 3
    "曹操", // 4
    "周瑜", // 5
    "陆逊", // 6
    "孙尚香", // 7
    "甘宁", // 8
    "孙坚", // 9
    "赵云", // 10
    "关羽", // 11
    "张飞", // 12
    "诸葛亮", // 13
    "刘备", // 14
    "貂蝉", // 15
    "吕布", // 16
    "许褚", // 17
    "夏侯渊", // 18
    "徐晃", // 19
    "张郃", // 20
    "曹仁", // 21
    "曹丕", // 22
    "太史慈", // 23
    "吕蒙", // 24
    "黄盖", // 25
    "周泰", // 26
    "凌统", // 27
    "孙策", // 28
    "孙权", // 29
    "马超", // 30
    "黄忠", // 31
    "魏延", // 32
    "关平", // 33
    "庞统", // 34
    "董卓", // 35
    "袁绍", // 36
    "张角", // 37
    "甄姬", // 38
    "小乔", // 39
    "黄月英", // 40
};

} // namespace

std::string_view OfficerName(std::int32_t index)
{
    // The index is signed, so both ends are tested before the cast: -1 would otherwise become a
    // huge size_t. Index 40 yields the last name, 41 the fallback.
    if (index < 0 || index >= OfficerNameCount)
        return "未知";
    return OfficerNames[std::size_t(index)];
}

} // namespace quorlane
