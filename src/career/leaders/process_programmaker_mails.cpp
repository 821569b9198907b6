// The objective mails of the day and the parts of a rider's opinion of his season target.
#include "career/leaders/process_programmaker.h"

void Process_ProgramMaker::SendObjectiveMails(const Timer_CTime& /*_oDate*/)
{
}
