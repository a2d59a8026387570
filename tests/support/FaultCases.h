#pragma once

// Every single fault an operation can meet: run it once through a FaultyFileAccess to
// count its calls, then EveryFault lists, for each of those calls, the call failing with
// each error a disk really gives, and each read and write coming up short.
//
//     FaultyFileAccess counting;  ... run the operation cleanly ...
//     for (const FaultCase& fault : EveryFault(counting)) {
//         FaultyFileAccess access;
//         fault.arm(access);
//         ... run it again, expect an ArchiveError containing fault.reason() ...
//     }

#include <string>
#include <system_error>
#include <vector>

#include "FaultyFileAccess.h"

namespace quorlane::testing {

struct FaultCase {
    FileCall call;
    int nth;                 // 1-based among the calls of its kind
    std::errc error{};       // the error the call fails with, unless `shortTransfer`
    bool shortTransfer = false;

    void arm(FaultyFileAccess& access) const
    {
        if (!shortTransfer)
            access.failOn(call, nth, error);
        else if (call == FileCall::Write)
            access.shortWriteOn(nth);
        else
            access.shortReadOn(nth);
    }

    // A part of the message that must tell the user what happened.
    const char* reason() const
    {
        if (shortTransfer)
            return call == FileCall::Write ? "磁盘只接受了" : "提前结束";
        switch (error) {
        case std::errc::no_space_on_device: return "磁盘空间不足";
        case std::errc::io_error: return "输入/输出错误";
        case std::errc::permission_denied: return "没有访问权限";
        default: return "系统错误代码";
        }
    }

    std::string name() const
    {
        std::string text = std::string(FileCallName(call)) + " #" + std::to_string(nth) + " ";
        return text + (shortTransfer ? "short" : std::make_error_code(error).message());
    }
};

// The errors that a failing disk gives most: full, failing, refusing.
inline constexpr std::errc DiskErrors[] = {
    std::errc::no_space_on_device,
    std::errc::io_error,
    std::errc::permission_denied,
};

inline std::vector<FaultCase> EveryFault(const FaultyFileAccess& counted)
{
    constexpr FileCall Calls[] = {FileCall::ResetAttributes, FileCall::Open, FileCall::Size, FileCall::Read,
                                  FileCall::Write, FileCall::Flush, FileCall::Close, FileCall::Truncate,
                                  FileCall::Remove};
    std::vector<FaultCase> faults;
    for (const FileCall call : Calls) {
        for (int nth = 1; nth <= counted.count(call); ++nth) {
            for (const std::errc error : DiskErrors)
                faults.push_back({call, nth, error, false});
            if (call == FileCall::Read || call == FileCall::Write)
                faults.push_back({call, nth, std::errc{}, true});
        }
    }
    return faults;
}

// Whether an error message names the data file or its save journal, as every error of a
// save must (a save's first writes go to the journal).
inline bool NamesDataOrJournal(const std::string& message, const std::string& dataPath)
{
    return message.find("“" + dataPath + "”") != std::string::npos
        || message.find("“" + dataPath + ".journal”") != std::string::npos;
}

} // namespace quorlane::testing
