#pragma once

#include "platform/AppError.h"
#include "platform/DbConnection.h"

#include <type_traits>

// Runs work in one transaction of the connection: committed when work
// returns (its result is handed back), rolled back when it or the commit
// raises, and the failure passed on. A missing connection raises AppError
// ObjectNotSet before anything runs. The connection must not be in a
// transaction already.
template <class Work>
auto InTransaction(const DbConnectionPtr &cnx, Work &&work) -> decltype(work())
{
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet);
    cnx->beginTransaction();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            cnx->commit();
        } else {
            auto result = work();
            cnx->commit();
            return result;
        }
    } catch (...) {
        cnx->rollback();
        throw;
    }
}
