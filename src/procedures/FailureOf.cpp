/*
 * Turns whatever exception is being handled into a Failure, and picks the text the user reads for
 * a failure.
 */
#include "procedures/FailureOf.h"

#include "procedures/StandardFailureTexts.h"

#include <new>

namespace veltrano::procedures {

Failure currentFailure()
{
    try {
        // Rethrows the active exception so the clauses below can sort it by type. With no
        // exception active, the rethrow calls std::terminate.
        throw;
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        // bad_alloc must be caught before std::exception because it derives from it.
        return Failure(OutOfMemory, "");
    } catch (const std::exception& exception) {
        return Failure(InternalError, exception.what());
    } catch (...) {
        return Failure(InternalError, "");
    }
}

QString descriptionOf(const Failure& failure)
{
    const QString own = QString::fromStdString(failure.description());
    return own.isEmpty() ? standardFailureText(failure.number()) : own;
}

}  // namespace veltrano::procedures
