// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include <iostream>

int main(int argc, char** argv) { return quenda::cli::Main(argc, argv, std::cin, std::cout, std::cerr); }
