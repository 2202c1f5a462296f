// A program file that only carries a version record: the installed "Corvane" of the
// updater's tests.
int main()
{
    return 0;
}
