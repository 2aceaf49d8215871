// velt_check DIR: checks the tables, memo files and index files of a data
// directory (see data/dircheck.h) and prints the report in Italian.
#include "data/dircheck.h"
#include "util/errors.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Uso: velt_check CARTELLA\nVerifica tabelle, memo e indici dell'archivio nella cartella.\n");
        return 2;
    }
    try {
        const velt::data::DirCheck r = velt::data::checkDataDirectory(argv[1]);
        std::fputs(r.report().c_str(), stdout);
        return r.exitStatus();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Verifica interrotta: %s\n", e.what());
        return 2;
    }
}
