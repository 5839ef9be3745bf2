// Micro Color BASIC's token table.
#include "emulator/basic_tokens.h"

const std::array<BasicToken, lastBasicToken - firstBasicToken + 1> basicTokens = {{
    {0x80, "FOR"},     {0x81, "GOTO"},   {0x82, "GOSUB"},  {0x83, "REM"},   {0x84, "IF"},
    {0x85, "DATA"},    {0x86, "PRINT"},  {0x87, "ON"},     {0x88, "INPUT"}, {0x89, "END"},
    {0x8A, "NEXT"},    {0x8B, "DIM"},    {0x8C, "READ"},   {0x8D, "LET"},   {0x8E, "RUN"},
    {0x8F, "RESTORE"}, {0x90, "RETURN"}, {0x91, "STOP"},   {0x92, "POKE"},  {0x93, "CONT"},
    {0x94, "LIST"},    {0x95, "CLEAR"},  {0x96, "NEW"},    {0x97, "CLOAD"}, {0x98, "CSAVE"},
    {0x99, "LLIST"},   {0x9A, "LPRINT"}, {0x9B, "SET"},    {0x9C, "RESET"}, {0x9D, "CLS"},
    {0x9E, "SOUND"},   {0x9F, "EXEC"},   {0xA0, "SKIPF"},  {0xA1, "TAB("},  {0xA2, "TO"},
    {0xA3, "THEN"},    {0xA4, "NOT"},    {0xA5, "STEP"},   {0xA6, "OFF"},   {0xA7, "+"},
    {0xA8, "-"},       {0xA9, "*"},      {0xAA, "/"},      {0xAB, "^"},     {0xAC, "AND"},
    {0xAD, "OR"},      {0xAE, ">"},      {0xAF, "="},      {0xB0, "<"},     {0xB1, "SGN"},
    {0xB2, "INT"},     {0xB3, "ABS"},    {0xB4, "USR"},    {0xB5, "RND"},   {0xB6, "SQR"},
    {0xB7, "LOG"},     {0xB8, "EXP"},    {0xB9, "SIN"},    {0xBA, "COS"},   {0xBB, "TAN"},
    {0xBC, "PEEK"},    {0xBD, "LEN"},    {0xBE, "STR$"},   {0xBF, "VAL"},   {0xC0, "ASC"},
    {0xC1, "CHR$"},    {0xC2, "LEFT$"},  {0xC3, "RIGHT$"}, {0xC4, "MID$"},  {0xC5, "POINT"},
    {0xC6, "VARPTR"},  {0xC7, "INKEY$"}, {0xC8, "MEM"},
}};

const char* basicKeyword(std::uint8_t token) {
    if (token < firstBasicToken || token > lastBasicToken) return nullptr;
    return basicTokens[token - firstBasicToken].keyword;
}
