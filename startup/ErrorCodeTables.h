#pragma once

class ClientDataSet;

// The four error-code tables: client-dataset data packets in the Bin folder,
// one row per code with its text (at most 100 characters). The build makes
// them from the plain-text sources in resources/error_codes; the first data
// module reads them at start.
//
// The ErrorNo tables hold patterns of the database's messages: the message
// with each variable part (a constraint, a table, a value) written as a
// placeholder word in angle brackets, such as "violation of FOREIGN KEY
// constraint <constraint> on table <table>"; the Arabic pattern with the same
// ErrorNo has the same placeholders in the English pattern's order. The ErrID
// tables describe the engine's own error codes.
struct ErrorCodeTableFormat {
    const char* fileName;
    const char* keyField;
    bool integerKey; // ErrorNo: an integer; ErrID: a text of keySize characters
    int keySize;
    const char* textField;
    int textSize;
};

inline constexpr ErrorCodeTableFormat SqlErrorCodesFormat{"SqlErrorCodes.XML", "ErrorNo", true, 0, "Error", 100};
inline constexpr ErrorCodeTableFormat ArbSqlErrorCodesFormat{"ArbSqlErrorCodes.XML", "ErrorNo", true, 0, "Error", 100};
inline constexpr ErrorCodeTableFormat IBErrorCodesFormat{"IBErrorCodes.XML", "ErrID", false, 10, "Error", 100};
inline constexpr ErrorCodeTableFormat ArbIBErrorCodesFormat{"ArbIBErrorCodes.XML", "ErrID", false, 10, "Error", 100};

// Opens table empty with the two fields of format (the key and the text);
// table must be closed.
void createErrorCodeTable(ClientDataSet& table, const ErrorCodeTableFormat& format);
