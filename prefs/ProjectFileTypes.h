// The eight kinds of file the program declares at start-up: SQL text files and SQLite databases
// under seven extensions. Initialize runs once, before any window exists; nothing reads the types
// afterwards except through the framework's FileType lookup by name.
#pragma once

#include "framework/FileType.h"

#include <memory>

namespace ProjectFileTypes {

extern std::shared_ptr<FileType> pSql;
extern std::shared_ptr<FileType> pSqlitedb;
extern std::shared_ptr<FileType> pSqlite;
extern std::shared_ptr<FileType> pDb;
extern std::shared_ptr<FileType> pRdb;
extern std::shared_ptr<FileType> pRsd;
extern std::shared_ptr<FileType> pSdb;
extern std::shared_ptr<FileType> pSqlite3;

// Makes and declares the eight types in order.
void Initialize();
// Final clean-up: releases the types in the same order, each withdrawing its declaration.
void Release();

}  // namespace ProjectFileTypes
