// The start-up benchmark's baseline (bench_startup): a program that does nothing, linked as
// the simulator is, so that a start of the simulator is set against the cost of starting
// any program on the same machine at the same moment.
int main() { return 0; }
