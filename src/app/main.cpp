#include <iostream>

#include "app/HeadlessRunner.h"

int main(int argc, char** argv) { return game::RunScraper({argv + 1, argv + argc}, std::cout, std::cerr); }
