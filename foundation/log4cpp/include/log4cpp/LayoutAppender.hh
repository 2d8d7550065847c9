#ifndef TAV_LOG4CPP_LAYOUTAPPENDER_HH
#define TAV_LOG4CPP_LAYOUTAPPENDER_HH

#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/BasicLayout.hh>
#include <string>

namespace log4cpp
{

// An appender with a layout it owns (a BasicLayout until another is set).
class LOG4CPP_EXPORT LayoutAppender : public AppenderSkeleton
{
public:
    typedef BasicLayout DefaultLayoutType;

    LayoutAppender(const std::string& name);
    virtual ~LayoutAppender();

    virtual bool requiresLayout() const;
    // Takes ownership; null restores a BasicLayout.
    virtual void setLayout(Layout* layout = NULL);

protected:
    Layout& _getLayout();

private:
    Layout* _layout;
};

} // namespace log4cpp

#endif
