/*
 * Builds the Chinese texts for edits the session refuses, setting the numbers at fault into fixed
 * sentences; each text depends on the arguments alone.
 */
#include "session/SessionMessages.h"

namespace quorlane::messages {

std::string NoSuchOfficer(std::int32_t officer, std::int32_t count)
{
    // Indices start at 0, so the last valid one is count - 1: with 100 officers the range reads 0
    // 到 99.
    return "没有序号为 " + std::to_string(officer) + " 的武将：打开的存档只有 " + std::to_string(count)
         + " 名武将（序号 0 到 " + std::to_string(count - 1) + "）。";
}

std::string NoSuchSlot(int slot)
{
    // The 48 is part of the text and not taken from SlotCount, so a change of the slot count has
    // to be made here too.
    return "没有第 " + std::to_string(slot) + " 号技能槽：技能槽的序号是 0 到 48。";
}

std::string BadSlotSpan(int first, int last)
{
    return "技能槽范围 " + std::to_string(first) + " 到 " + std::to_string(last) + " 不对：起始的序号不能大于结束的序号。";
}

std::string BoardsNotLoaded()
{
    return "技能盘表尚未读入，不能修改技能盘。";
}

std::string NoOfficersToPasteOnto()
{
    return "没有选中武将：请先在武将列表中选中要粘贴到的武将。";
}

std::string NothingToPaste()
{
    return "没有可以粘贴的技能。";
}

std::string PasteShapeMismatch(std::int64_t rows, std::int64_t officers)
{
    return "复制的是 " + std::to_string(rows) + " 行技能，选中的却是 " + std::to_string(officers)
         + " 名武将：一行技能可以粘贴到任意多名武将，多行技能只能粘贴到同样多名武将（依次对应）。请选中 1 名或 "
         + std::to_string(rows) + " 名武将后再粘贴。";
}

} // namespace quorlane::messages
