/*
 * Rethrows the exception being handled to sort it by type.
 */
#include "archive/ErrorText.h"

#include <exception>
#include <new>

#include "archive/ArchiveError.h"
#include "archive/GuardMessages.h"

namespace quorlane {

std::string CurrentErrorText()
{
    try {
        // With no exception being handled, this ends the program through std::terminate.
        throw;
    } catch (const ArchiveError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return messages::OutOfMemoryGeneric();
    } catch (...) {
        return messages::UnexpectedError();
    }
}

} // namespace quorlane
