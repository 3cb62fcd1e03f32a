#pragma once

class DbConnection;
class QTextStream;
struct DbLogin;

// Providers at the size of a large book (ProviderScaleBench.cpp).
void runProviderScaleBench(QTextStream& out, DbConnection& connection, const DbLogin& login);
