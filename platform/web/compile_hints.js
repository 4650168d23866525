//# allFunctionsCalledOnLoad
// Most of the runtime's start is the page's thread compiling each function at its first call: with
// this hint the browser compiles them all as the script arrives, off that thread.
