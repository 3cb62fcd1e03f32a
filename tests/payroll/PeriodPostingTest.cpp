// Posting and closing a pay period.
