// This project's platform services: what the library calls for reports,
// console lines, backtraces and traces, linked in the stand-in's place. It
// keeps every trace line it records, for the program to inspect.
#ifndef CONSUMER_CCONSUMERPLATFORM_H
#define CONSUMER_CCONSUMERPLATFORM_H

#include <string>
#include <vector>

class CConsumerPlatform
{
public:
    // "[scope name] line", in the order recorded.
    static const std::vector<std::string>& traceLines();
};

#endif
