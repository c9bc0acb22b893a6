/* Build-time tool: creates the catalogue database from SQL files.
 *
 *   mkcatalog OUTPUT.db schema.sql seed.sql ...
 *
 * The files run in the given order inside one transaction; the database is
 * written to OUTPUT.db.tmp and renamed over OUTPUT.db only when every file
 * ran, so a failed build never leaves a half-filled catalogue behind. */
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char *read_file(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f) {
        fprintf(stderr, "mkcatalog: cannot open %s\n", path);
        return NULL;
    }
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *buf = malloc((size_t)n + 1);
    if (buf && fread(buf, 1, (size_t)n, f) != (size_t)n) {
        free(buf);
        buf = NULL;
    }
    fclose(f);
    if (buf)
        buf[n] = '\0';
    return buf;
}

static int run(sqlite3 *db, const char *sql, const char *what)
{
    char *err = NULL;
    if (sqlite3_exec(db, sql, NULL, NULL, &err) != SQLITE_OK) {
        fprintf(stderr, "mkcatalog: %s: %s\n", what, err ? err : "error");
        sqlite3_free(err);
        return 0;
    }
    return 1;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: mkcatalog OUTPUT.db FILE.sql...\n");
        return 2;
    }
    size_t len = strlen(argv[1]);
    char *tmp = malloc(len + 5);
    memcpy(tmp, argv[1], len);
    memcpy(tmp + len, ".tmp", 5);
    remove(tmp);

    sqlite3 *db = NULL;
    if (sqlite3_open(tmp, &db) != SQLITE_OK) {
        fprintf(stderr, "mkcatalog: cannot create %s\n", tmp);
        return 1;
    }
    int ok = run(db, "BEGIN;", "begin");
    for (int i = 2; ok && i < argc; ++i) {
        char *sql = read_file(argv[i]);
        ok = sql && run(db, sql, argv[i]);
        free(sql);
    }
    ok = ok && run(db, "COMMIT;", "commit");
    sqlite3_close(db);
    if (!ok || rename(tmp, argv[1]) != 0) {
        remove(tmp);
        fprintf(stderr, "mkcatalog: %s not written\n", argv[1]);
        return 1;
    }
    free(tmp);
    return 0;
}
