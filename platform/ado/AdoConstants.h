#pragma once
// The numbers of the data-access object model that callers pass around: parameter data types,
// cursor and lock types, cursor locations, command options, object states, and the error numbers
// this layer raises.

#include <cstdint>
#include <string_view>

namespace ado {

// Parameter data types.
inline constexpr int32_t adInteger = 3;
inline constexpr int32_t adDouble = 5;
inline constexpr int32_t adDate = 7;
inline constexpr int32_t adVarChar = 200;

// Cursor types, lock types and cursor locations. They are kept and reported; every cursor here
// reads forward, which is all the callers ask of it.
inline constexpr int32_t adOpenUnspecified = -1;
inline constexpr int32_t adOpenForwardOnly = 0;
inline constexpr int32_t adOpenKeyset = 1;
inline constexpr int32_t adOpenDynamic = 2;
inline constexpr int32_t adOpenStatic = 3;
inline constexpr int32_t adLockReadOnly = 1;
inline constexpr int32_t adLockPessimistic = 2;
inline constexpr int32_t adLockOptimistic = 3;
inline constexpr int32_t adUseServer = 2;
inline constexpr int32_t adUseClient = 3;

// Command options: the source is a statement text.
inline constexpr int32_t adCmdUnknown = 8;
inline constexpr int32_t adCmdText = 1;

// Object states.
inline constexpr int32_t adStateClosed = 0;
inline constexpr int32_t adStateOpen = 1;

// The words of a commit's failure whose outcome cannot be known: the connection went while the
// commit was on its way or being answered, so the server may have made it or not. A caller that
// reports what was saved says so instead of "not saved".
inline constexpr std::string_view kCommitOutcomeUnknown =
    "the connection was lost during the commit, so whether the transaction was saved is not known";

// Error numbers.
namespace adErr {
// The provider failed; the description carries the provider's own message.
inline constexpr int32_t ProviderFailed = static_cast<int32_t>(0x80004005U);
inline constexpr int32_t NoCurrentRecord = 3021;    // at BOF or EOF
inline constexpr int32_t InvalidArgument = 3001;    // a bad connection string or argument
inline constexpr int32_t ItemNotFound = 3265;       // no field or parameter of that name or index
inline constexpr int32_t ObjectClosed = 3704;       // the recordset is closed
inline constexpr int32_t ProviderNotFound = 3706;   // a provider module that cannot be loaded
inline constexpr int32_t ConnectionNotOpen = 3709;  // the connection is closed or not set
inline constexpr int32_t DataOverflow = 3721;       // a text longer than its parameter's size
inline constexpr int32_t TypeMismatch = 3421;       // a value that the parameter's type cannot take
}  // namespace adErr

}  // namespace ado
